#pragma once

#include "alert/alerter.h"
#include "app/detailrequests.h"
#include "app/settings.h"
#include "basemap/drawmaprec.h"
#include "feed/agencysite.h"
#include "feed/jmarec.h"

#include <QIcon>
#include <QImage>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QListWidgetItem;
class QTimer;

class IniStore;
class TJMAAccess;
class TTrayIcon;
struct TMainFormUi;

// The save dialog for a PNG picture, opened on Suggested.
QString AskImagePath(QWidget* Parent, const QString& Suggested);

// Where the window reads the feed and keeps its files. The program uses Program(); tests
// and the demo point the window at a local server and a scratch folder.
struct TMainFormOptions {
    QString Endpoint;              // scheme, host and optional port
    QString CaFile;                // trusted authorities (PEM); empty: the system's store
    QString Folder;                // settings and log; empty: the executable's folder
    int DetailTimeoutMs = 10000;   // the report list comes back after this without details
    int AccessIntervalSec = DefaultAccessInterval;  // seconds between polls at start
    int SettingsSaveDelayMs = SettingsSaveDelay;  // settings written this long after the window stops moving
    // Asks where the map is saved, offering Suggested; empty: the user cancelled.
    std::function<QString(QWidget* Parent, const QString& Suggested)> PickImagePath = AskImagePath;
    // Where alerts go (the program: the session bus); none: the window neither alerts nor
    // has a tray icon.
    std::optional<TAlertOutlets> Alerts;

    static TMainFormOptions Program();
};

// The main window: it starts and stops the feed thread, takes new reports into the report
// list and detail results into the report pane, and keeps its place and colours in the
// settings file. The controls and their layout are TMainFormUi; the map view and the report
// list are parts of their own.
class TMainForm : public QWidget {
public:
    explicit TMainForm(const TMainFormOptions& Options = TMainFormOptions::Program(), QWidget* Parent = nullptr);
    ~TMainForm() override;

    // The window's controls; tests reach them here.
    TMainFormUi& Ui() const;

    // Lights the access indicator; the feed thread has it run on this thread at the start
    // (true) and the end (false) of every access.
    void Accessing(bool OnOff);

    // Whether the window was closed (settings saved, "Terminate" logged); it may be hidden
    // without being closed.
    bool Closed() const { return FClosed; }

    // Shows the summary of a report and empties what showed the last one.
    void ShowItem(const TJmaRec& Rec);
    // Shows the details of a report whose details are at hand: comment, tree or memo, map.
    void ShowDetails(const TJmaRec& Rec);

    // Locked lists shared with the feed thread.
    std::unique_ptr<TEqHistList> EqHistList;
    std::unique_ptr<TDetailList> DetailRequestList;
    std::unique_ptr<TDetailList> DetailResultList;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void CreateControls();
    void FormCreate();
    void FormActivate();
    void StartUp();
    void StartFeed();
    void LoadPictures();
    void FormCloseQuery();
    void FormDestroy();
    void ClearEqHistList();
    void LoadSettings();
    // Writes the settings and drops the store; nothing is written after it.
    void SaveSettings();
    // Writes the settings and keeps the store, so that a run that ends without closing the
    // window (a broken display connection) keeps the window's last place.
    void WriteSettings();
    void SettingsChanged();

    // Takes what the feed thread pushed: new reports, then detail results.
    void Timer1Timer();
    void WakeUp();
    void Timer2Timer();
    void TakeNewReports();
    void TakeDetailResults();
    // Takes the records back from the result list; they are shown when the window is next woken.
    void DrainDetailResults();
    void ShowCount();
    // The feed's state in the status bar, as the access that just ended left it.
    void ShowFeedState();
    void ShowLastItem(QListWidgetItem* Item);
    // Pushes a detail request for Rec onto the feed thread's list.
    void QueueDetails(PJmaRec Rec);
    // Asks for the details the window shows: the list waits for them.
    void RequestDetails(PJmaRec Rec);

    void ListView1ItemClick(QListWidgetItem* Item);
    void ListView1ItemClickEx(int ItemIndex);
    void Button3Click();
    void SpinBox1Change(int Value);
    void SpeedButton1Click();
    void SearchBoxChange(const QString& Text);
    void Rectangle1MouseDown();
    void ClearItem();
    void StringGrid1Resized();
    void JsonToTreeview(const TJmaRec& Rec);
    void WireMapMenu();
    void MenuItem2Click();
    void StartAtLoginClick(bool On);

    // Alerts: the alerter and the tray icon, made with the settings.
    void CreateAlerts();
    void CreateTrayIcon();
    // A listed report goes to the alerter; the details it wants are asked for by
    // RequestAlertDetails once the window has asked for those it shows.
    void AlertReport(PJmaRec Rec, bool Backlog);
    void RequestAlertDetails();
    void AlertDetailsArrived(PJmaRec Rec);
    void ShowInTray(const QListWidgetItem& Item);
    void AlertShow(const QString& Json);
    void AlertCopyMap(const QString& Json);
    QListWidgetItem* FindReport(const QString& Json) const;

    std::unique_ptr<TMainFormUi> FUi;
    TMainFormOptions FOptions;
    QTimer* Timer2 = nullptr;
    QTimer* FSaveTimer = nullptr;
    // The position the settings file holds (read at start or written last).
    QPoint FSavedPos;
    bool FTheFirst = false;
    bool FClosed = false;
    // The pictures of ImageList1, decoded once, when the feed starts or a report is first
    // shown: as images for the composer and as icons for the report list, the tree and the tray.
    std::vector<QImage> FImageList1;
    std::vector<QIcon> FIcons;
    TDetailRequests FDetailRequests;
    // Records back with their details, taken off the result list when an access started;
    // shown when the window is next woken.
    std::vector<PJmaRec> FArrived;
    // The report the summary shows; details that come back for another one wait in their
    // record until it is chosen again.
    const TJmaRec* FShownRec = nullptr;
    std::unique_ptr<TDrawMapRec> MapColors;
    TNotifySettings FNotifySettings;
    std::unique_ptr<TAlerter> FAlerter;
    std::unique_ptr<TTrayIcon> FTrayIcon;
    // Reports whose details the alerter waits for, those of them not yet asked for, and those
    // asked for by the alerter alone (their return does not give the list back).
    QSet<const TJmaRec*> FAlertDetails;
    std::vector<PJmaRec> FAlertRequests;
    QSet<const TJmaRec*> FAlertFetches;
    std::unique_ptr<IniStore> FIniFile;
    std::unique_ptr<TJMAAccess> FJMAAccess;
};
