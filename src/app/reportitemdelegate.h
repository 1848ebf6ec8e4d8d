#pragma once

#include <QStyledItemDelegate>

// Item data of the report list beside the text and the picture: the detail line.
constexpr int ReportDetailRole = Qt::UserRole + 1;

// One report of the list: its picture at 32 x 32, the text in bold and the detail line below.
class TReportItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};
