/*
 * Fills and clears the report pane's summary: the title, the four-row grid and which page of the
 * stacked widget shows. ShowItem clears everything first, then writes the rows from SummaryRows.
 */
#include "app/mainform.h"

#include "app/mainformui.h"
#include "app/mapview.h"
#include "app/reporttexts.h"
#include "core/log.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <exception>

void TMainForm::ClearItem()
{
    // Only the value column is cleared; column 0 keeps its titles.
    for (int row = 0; row < 4; ++row)
        FUi->StringGrid1->item(row, 1)->setText(QString());
    FUi->CommentBox->clear();
    FUi->PaintBox1->Clear();
    FUi->TreeView1->clear();
    FUi->Memo1->clear();
}

void TMainForm::ShowItem(const TJmaRec& Rec)
{
    // The pointer is kept for saving the image, so Rec must outlive the time it is shown.
    FShownRec = &Rec;
    ClearItem();
    try {
        FUi->TitleLabel->setText(Rec.Title);
        const TSummaryRows rows = SummaryRows(Rec, QLocale());
        // TextPage selects the memo page, otherwise the intensity page.
        FUi->TabControl1->setCurrentWidget(rows.TextPage ? FUi->TabItem1 : FUi->TabItem2);
        FUi->StringGrid1->item(0, 0)->setText(rows.Row0Title);
        for (int row = 0; row < 4; ++row)
            FUi->StringGrid1->item(row, 1)->setText(rows.Values[row]);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.ShowItem"), QString::fromUtf8(e.what()));
    }
}

void TMainForm::StringGrid1Resized()
{
    const double width = ValueColumnWidth(FUi->StringGrid1->width(), FUi->StringGrid1->columnWidth(0));
    FUi->StringGrid1->setColumnWidth(1, static_cast<int>(width));
}
