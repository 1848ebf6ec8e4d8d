/*
 * Moves work between the feed thread and the window: new reports from EqHistList go into the
 * report list and to the alerter, detail requests are pushed onto the feed thread's list, and
 * results come back through FArrived. Timer1Timer takes both kinds on each tick. Accessing runs at
 * the start and end of every access; at the start it drains results early and tells
 * FDetailRequests how many requests are still queued. While the window waits for details it asked
 * for, the list is disabled until a result arrives or Timer2 fires.
 */
#include "app/mainform.h"

#include "app/fillrect.h"
#include "app/mainformui.h"
#include "app/reportlist.h"
#include "app/reporttexts.h"
#include "app/switch.h"
#include "core/log.h"
#include "feed/feedstate.h"
#include "feed/jmaaccess.h"
#include "feed/reportsummary.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <exception>

void TMainForm::Timer1Timer()
{
    // An exception is logged and ends this call; if taking reports throws, the detail results wait
    // for the next call.
    try {
        TakeNewReports();
        TakeDetailResults();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.Timer1Timer"), QString::fromUtf8(e.what()));
    }
}

void TMainForm::TakeNewReports()
{
    // Leaving the update mode repaints the whole list, so a call without news does not enter it.
    if (RecCount(EqHistList.get()) == 0) {
        ShowCount();
        return;
    }
    int lastIndex = -1;
    FUi->ListView1->setUpdatesEnabled(false);
    try {
        // Each envelope is deleted at the end of its pass; its record moves into the list, so rec
        // is taken before the move.
        while (TEqHistRec* popped = PopRec(EqHistList.get())) {
            std::unique_ptr<TEqHistRec> envelope(popped);
            const PJmaRec rec = envelope->JmaRec.get();
            if (!rec)
                continue;
            const int index = FUi->ListView1->AddToListview(std::move(envelope->JmaRec));
            // A negative index means the list did not take the record: it is neither marked as the
            // last one nor alerted.
            if (index < 0)
                continue;
            lastIndex = index;
            AlertReport(rec, envelope->Backlog);
        }
        // Only the newest added report is selected and, with Switch1 on, shown; earlier ones in
        // the same batch are only listed.
        if (lastIndex >= 0) {
            QListWidgetItem* item = FUi->ListView1->item(lastIndex);
            FUi->ListView1->scrollToItem(item);
            FUi->ListView1->setCurrentItem(item);
        }
        ShowCount();
        if (lastIndex >= 0 && FUi->Switch1->isChecked())
            ShowLastItem(FUi->ListView1->item(lastIndex));
        // This comes after ShowLastItem, so an alert request skips a report the window has already
        // asked for.
        RequestAlertDetails();
        if (lastIndex >= 0)
            ShowInTray(*FUi->ListView1->item(lastIndex));
    } catch (...) {
        FUi->ListView1->setUpdatesEnabled(true);
        throw;
    }
    FUi->ListView1->setUpdatesEnabled(true);
}

void TMainForm::TakeDetailResults()
{
    DrainDetailResults();
    std::vector<PJmaRec> arrived;
    // The loop works on a local copy, which leaves FArrived empty when it ends.
    arrived.swap(FArrived);
    for (PJmaRec rec : arrived) {
        // Details for another report stay in their record; when that report is chosen again,
        // ShowLastItem finds Comments[0] filled and shows them at once.
        if (rec == FShownRec)
            ShowDetails(*rec);
        AlertDetailsArrived(rec);
        // the window waits for the details it asked for, not for the alerter's
        if (FAlertFetches.remove(rec))
            continue;
        // A result the window asked for ends the wait: Timer2 stops and the list can be used
        // again.
        Timer2->stop();
        FUi->ListView1->setEnabled(true);
    }
}

void TMainForm::DrainDetailResults()
{
    while (PJmaRec rec = PopRec(DetailResultList.get())) {
        FDetailRequests.Returned(rec);
        FArrived.push_back(rec);
    }
}

void TMainForm::ShowCount()
{
    FUi->Label7->setText(CountLabelText(FUi->ListView1->currentRow(), FUi->ListView1->count()));
}

void TMainForm::ShowLastItem(QListWidgetItem* Item)
{
    const PJmaRec rec = TReportList::ItemRec(Item);
    if (!rec)
        return;
    try {
        // A request still in flight is not sent again; the summary shows now and the details
        // follow through TakeDetailResults.
        if (FDetailRequests.Outstanding(rec)) {
            ShowItem(*rec);
            return;
        }
        // Details already read, or a report with no Json to fetch them by, are shown straight
        // away.
        if (!rec->Comments[0].isEmpty() || rec->Json.isEmpty()) {
            ShowItem(*rec);
            ShowDetails(*rec);
            return;
        }
        RequestDetails(rec);
        ShowItem(*rec);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.ShowLastItem"), QString::fromUtf8(e.what()));
    }
}

void TMainForm::QueueDetails(PJmaRec Rec)
{
    PushRec(DetailRequestList.get(), Rec);
    FDetailRequests.Requested(Rec);
}

void TMainForm::RequestDetails(PJmaRec Rec)
{
    QueueDetails(Rec);
    FUi->ListView1->setEnabled(false);
    if (!Timer2->isActive())
        Timer2->start();
    FUi->Edit1->setText(QStringLiteral("URL: ") + DetailUrl(FOptions.Endpoint, Rec->Json));
    // a field narrower than the address shows its beginning, not its end
    FUi->Edit1->setCursorPosition(0);
}

void TMainForm::ListView1ItemClick(QListWidgetItem*)
{
    ShowCount();
}

void TMainForm::ListView1ItemClickEx(int ItemIndex)
{
    ShowLastItem(FUi->ListView1->item(ItemIndex));
}

void TMainForm::Timer2Timer()
{
    Timer2->stop();
    if (!FUi->ListView1->isEnabled())
        FUi->ListView1->setEnabled(true);
}

void TMainForm::Accessing(bool OnOff)
{
    FUi->AccessLED->SetFill(OnOff ? LedOn : LedOff);
    if (OnOff) {
        // Results that reached the list before this access are taken now; if any are waiting, the
        // window is woken to show them.
        DrainDetailResults();
        if (!FArrived.empty())
            WakeUp();
        FDetailRequests.AccessStarted(RecCount(DetailRequestList.get()));
    } else {
        FDetailRequests.AccessEnded();
        ShowFeedState();
    }
}

void TMainForm::ShowFeedState()
{
    if (!FJMAAccess)
        return;
    const TFeedStatusTexts texts = FeedStatusTexts(FJMAAccess->FeedState(), TimeSeparator(QLocale()));
    FUi->FeedStatus->setText(texts.Text);
    FUi->FeedStatus->setToolTip(texts.ToolTip);
}
