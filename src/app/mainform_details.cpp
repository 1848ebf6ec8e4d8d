/*
 * Fills the report pane with a report's details: rtOthers reports, and any type without a case of
 * its own, go as text blocks to the memo tab, while intensity and epicentre reports set the
 * comment, draw the map and switch to the map tab.
 */
#include "app/mainform.h"

#include "app/intensitytree.h"
#include "app/mainformui.h"
#include "app/mapview.h"
#include "core/log.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTreeWidget>

#include <exception>

void TMainForm::ShowDetails(const TJmaRec& Rec)
{
    try {
        // An rtOthers report returns before the comment box is touched, so that box keeps its
        // earlier text.
        if (Rec.ReportType == rtOthers) {
            FUi->TabControl1->setCurrentWidget(FUi->TabItem1);
            AppendMemoBlocks(*FUi->Memo1, Rec);
            return;
        }
        FUi->CommentBox->setText(Rec.Comments[0]);
        switch (Rec.ReportType) {
        case rtNormal:
        case rtIntensityOnly:
            JsonToTreeview(Rec);
            FUi->PaintBox1->DrawShindo(Rec);
            FUi->TabControl1->setCurrentWidget(FUi->TabItem2);
            break;
        case rtEpicenterOnly:
            FUi->PaintBox1->DrawEpicenter(Rec.Epicenter);
            FUi->TabControl1->setCurrentWidget(FUi->TabItem2);
            break;
        default:
            FUi->TabControl1->setCurrentWidget(FUi->TabItem1);
            AppendMemoBlocks(*FUi->Memo1, Rec);
            break;
        }
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.ShowDetails"), QString::fromUtf8(e.what()));
    }
}

void TMainForm::JsonToTreeview(const TJmaRec& Rec)
{
    // The pictures are made ready before the tree takes its icons from FIcons.
    LoadPictures();
    BuildIntensityTree(*FUi->TreeView1, Rec.Intensity, FIcons);
}
