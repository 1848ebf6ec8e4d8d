/*
 * Holds the report list. Each item owns its report record, shows the texts ListItemTexts builds,
 * and has an icon picked from the pictures SetPictures gave. New items follow the current filter
 * as soon as they are added, and SetFilter re-checks every item.
 */
#include "app/reportlist.h"

#include "app/reportitemdelegate.h"
#include "app/reporttexts.h"
#include "core/log.h"

#include <exception>

namespace {

// The UserType tag lets AsReportItem tell these items apart from any other list item before
// casting.
class TReportItem : public QListWidgetItem {
public:
    TReportItem(std::unique_ptr<TJmaRec> Rec, QListWidget* List)
        : QListWidgetItem(List, UserType)
        , FRec(std::move(Rec))
    {
    }
    PJmaRec Rec() const { return FRec.get(); }
    // This frees the record but keeps the item, so ItemRec returns null for it afterwards.
    void DropRec() { FRec.reset(); }

private:
    std::unique_ptr<TJmaRec> FRec;
};

TReportItem* AsReportItem(QListWidgetItem* Item)
{
    return Item && Item->type() == QListWidgetItem::UserType ? static_cast<TReportItem*>(Item) : nullptr;
}

}  // namespace

TReportList::TReportList(QWidget* Parent)
    : QListWidget(Parent)
{
    setItemDelegate(new TReportItemDelegate(this));
    setIconSize(QSize(32, 32));
    // Uniform sizes are valid here because the delegate's size hint depends only on the font and
    // the row width.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int TReportList::AddToListview(std::unique_ptr<TJmaRec> Rec)
{
    if (!Rec)
        return -1;
    // An exception from building the texts or the item is logged, and -1 is returned as if no
    // record had been given.
    try {
        const TListItemTexts texts = ListItemTexts(*Rec, QLocale());
        auto* item = new TReportItem(std::move(Rec), this);
        item->setText(texts.Text);
        item->setData(ReportDetailRole, texts.Detail);
        // An image index outside the pictures leaves the item without an icon.
        if (texts.ImageIndex >= 0 && texts.ImageIndex < static_cast<int>(FPictures.size()))
            item->setIcon(FPictures[texts.ImageIndex]);
        // The filter is applied at once, so a report that does not match arrives hidden.
        ApplyFilter(*item);
        return row(item);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.AddToListview"), QString::fromUtf8(e.what()));
        return -1;
    }
}

PJmaRec TReportList::ItemRec(const QListWidgetItem* Item)
{
    // The const_cast is needed only because AsReportItem takes a non-const item; it reads just the
    // item's type.
    const TReportItem* item = AsReportItem(const_cast<QListWidgetItem*>(Item));
    return item ? item->Rec() : nullptr;
}

void TReportList::ClearListviewRec()
{
    for (int i = 0; i < count(); ++i)
        if (TReportItem* reportItem = AsReportItem(item(i)))
            reportItem->DropRec();
}

void TReportList::SetFilter(const QString& Text)
{
    FFilter = Text;
    for (int i = 0; i < count(); ++i)
        ApplyFilter(*item(i));
}

void TReportList::ApplyFilter(QListWidgetItem& Item) const
{
    // An item matches when either the text or the detail line contains the filter, ignoring case.
    const bool match = FFilter.isEmpty() || Item.text().contains(FFilter, Qt::CaseInsensitive)
        || Item.data(ReportDetailRole).toString().contains(FFilter, Qt::CaseInsensitive);
    Item.setHidden(!match);
}
