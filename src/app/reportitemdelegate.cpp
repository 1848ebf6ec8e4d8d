/*
 * Paints one report row of the list. The row has the item's icon at 32 x 32 on the left, and
 * beside it a bold line over a regular detail line. The style draws the row's background and
 * selection first; the delegate then draws its own icon and text on top.
 */
#include "app/reportitemdelegate.h"

#include <QApplication>
#include <QPainter>

QSize TReportItemDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const
{
    // This is two lines of the view's font plus 8 pixels, but never under 40 so that the 32-pixel
    // icon fits. For example, a 15-pixel font gives 38, which is raised to 40.
    const int lines = 2 * Option.fontMetrics.height() + 8;
    return QSize(Option.rect.width(), std::max(40, lines));
}

void TReportItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyleOptionViewItem opt(Option);
    initStyleOption(&opt, Index);
    // Text and icon are cleared so that the style paints only the panel and selection, not a
    // second copy of the contents.
    opt.text.clear();
    opt.icon = QIcon();
    const QWidget* widget = Option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, Painter, widget);

    const QRect r = Option.rect.adjusted(4, 0, -4, 0);
    const QIcon icon = Index.data(Qt::DecorationRole).value<QIcon>();
    // The icon is centred vertically inside the row, which has 4 pixels of margin on each side.
    const QRect iconRect(r.left(), r.top() + (r.height() - 32) / 2, 32, 32);
    icon.paint(Painter, iconRect);

    const bool selected = Option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = Option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // Saving and restoring keeps the pen and font changes from carrying over into later items.
    Painter->save();
    Painter->setPen(Option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    QFont bold = Option.font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const int textLeft = iconRect.right() + 7;
    const int lineHeight = boldMetrics.height();
    // The bold line and the detail line are centred together as one block.
    const int top = r.top() + (r.height() - lineHeight - Option.fontMetrics.height()) / 2;
    const QRect textRect(textLeft, top, r.right() - textLeft, lineHeight);
    Painter->setFont(bold);
    Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      boldMetrics.elidedText(Index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
    // The detail line starts one pixel under the bold line and uses the view's own font.
    const QRect detailRect(textLeft, textRect.bottom() + 1, textRect.width(), Option.fontMetrics.height());
    Painter->setFont(Option.font);
    Painter->drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                      Option.fontMetrics.elidedText(Index.data(ReportDetailRole).toString(), Qt::ElideRight,
                                                    detailRect.width()));
    Painter->restore();
}
