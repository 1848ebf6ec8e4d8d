#pragma once

#include "feed/jmarec.h"

#include <QIcon>
#include <QListWidget>

#include <memory>
#include <vector>

// The report list: one item per report, each owning its record, with the report's picture,
// its text and its detail line; items that do not match the filter text are hidden.
class TReportList : public QListWidget {
public:
    explicit TReportList(QWidget* Parent = nullptr);

    // The pictures of ImageList1 as icons, by index.
    void SetPictures(std::vector<QIcon> Pictures) { FPictures = std::move(Pictures); }

    // Appends an item that takes Rec; the new item's index, or -1 without a record.
    int AddToListview(std::unique_ptr<TJmaRec> Rec);
    // The report record an item owns, if any.
    static PJmaRec ItemRec(const QListWidgetItem* Item);
    // Drops every record, keeping the items.
    void ClearListviewRec();

    // Hides the items whose text and detail line both lack Text (any case); the empty text
    // shows every item.
    void SetFilter(const QString& Text);

private:
    void ApplyFilter(QListWidgetItem& Item) const;

    std::vector<QIcon> FPictures;
    QString FFilter;
};
