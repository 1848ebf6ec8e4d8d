#include "app/mainform.h"

#include "alert/copymap.h"
#include "app/appid.h"
#include "app/mainformui.h"
#include "app/mapview.h"
#include "app/reportlist.h"
#include "app/trayicon.h"
#include "app/viewer.h"
#include "core/log.h"

#include <QLineEdit>

#include <exception>

namespace {

bool DetailsRead(const TJmaRec& Rec)
{
    return !Rec.Comments[0].isEmpty();
}

}  // namespace

void TMainForm::CreateAlerts()
{
    if (!FOptions.Alerts)
        return;
    TAlertOutlets outlets = *FOptions.Alerts;
    outlets.AppId = QString::fromLatin1(AppId);
    FAlerter = std::make_unique<TAlerter>(FNotifySettings, outlets);
    connect(FAlerter.get(), &TAlerter::ShowRequested, this, &TMainForm::AlertShow);
    connect(FAlerter.get(), &TAlerter::CopyMapRequested, this, &TMainForm::AlertCopyMap);
    connect(FAlerter.get(), &TAlerter::RaiseRequested, this, [this] { ShowInFront(*this); });
    CreateTrayIcon();
}

void TMainForm::CreateTrayIcon()
{
    if (!TTrayIcon::Available()) {
        WriteLog(QStringLiteral("TMainForm.CreateTrayIcon"), QStringLiteral("the desktop offers no system tray"));
        return;
    }
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(AppId), FIcons.empty() ? QIcon() : FIcons.front());
    FTrayIcon = std::make_unique<TTrayIcon>(*this, icon, [this](bool Paused) {
        if (FAlerter)
            FAlerter->SetPaused(Paused);
    });
    FTrayIcon->Show();
}

void TMainForm::AlertReport(PJmaRec Rec, bool Backlog)
{
    if (!FAlerter || !FAlerter->TakeReport(*Rec, Backlog) || Rec->Json.isEmpty())
        return;
    FAlertDetails.insert(Rec);
    FAlertRequests.push_back(Rec);
}

// After the window asked for the details it shows, so that a report it shows is asked for
// once, by the window, with its list disabled as usual.
void TMainForm::RequestAlertDetails()
{
    std::vector<PJmaRec> requests;
    requests.swap(FAlertRequests);
    for (PJmaRec rec : requests) {
        if (DetailsRead(*rec)) {
            AlertDetailsArrived(rec);
        } else if (!FDetailRequests.Outstanding(rec)) {
            QueueDetails(rec);
            FAlertFetches.insert(rec);
        }
    }
}

void TMainForm::AlertDetailsArrived(PJmaRec Rec)
{
    if (!FAlerter || !FAlertDetails.remove(Rec))
        return;
    try {
        FAlerter->TakeDetails(*Rec, [this, Rec] { return FUi->PaintBox1->BestImageOf(*Rec); });
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.AlertDetailsArrived"), QString::fromUtf8(e.what()));
    }
}

void TMainForm::ShowInTray(const QListWidgetItem& Item)
{
    const PJmaRec rec = TReportList::ItemRec(&Item);
    if (!FTrayIcon || !rec)
        return;
    FTrayIcon->ShowReport(Item.icon(), AlertSummary(*rec) + u'\n' + AlertBody(*rec));
}

QListWidgetItem* TMainForm::FindReport(const QString& Json) const
{
    const TReportList& list = *FUi->ListView1;
    for (int row = list.count() - 1; row >= 0; --row) {
        const PJmaRec rec = TReportList::ItemRec(list.item(row));
        if (rec && rec->Json == Json)
            return list.item(row);
    }
    return nullptr;
}

// "表示" of a notification: the report selected and shown, the window in front. A filter that
// hides the report is cleared.
void TMainForm::AlertShow(const QString& Json)
{
    ShowInFront(*this);
    QListWidgetItem* item = FindReport(Json);
    if (!item)
        return;
    if (item->isHidden())
        FUi->SearchBox->clear();
    FUi->ListView1->setCurrentItem(item);
    FUi->ListView1->scrollToItem(item);
    ShowLastItem(item);
}

// "地図をコピー" of a notification: the report's map as "最適な画像をコピー" copies it when the
// report is shown, whichever report the window shows.
void TMainForm::AlertCopyMap(const QString& Json)
{
    const QListWidgetItem* item = FindReport(Json);
    const PJmaRec rec = item ? TReportList::ItemRec(item) : nullptr;
    CopyAlertMap([this, rec] { return rec && DetailsRead(*rec) ? FUi->PaintBox1->BestImageOf(*rec) : QImage(); },
                 Json, QStringLiteral("TMainForm.AlertCopyMap"));
}
