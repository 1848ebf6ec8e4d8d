#include "app/mainform.h"

#include "app/fillrect.h"
#include "app/inistore.h"
#include "app/mainformui.h"
#include "app/mapview.h"
#include "app/reportlist.h"
#include "app/reporttexts.h"
#include "app/trayicon.h"
#include "core/folder.h"
#include "core/log.h"
#include "feed/jmaaccess.h"
#include "intensitymap/imagelist.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <exception>

namespace {

// How long a window that shows no frame waits before it starts the feed anyway.
constexpr int FeedStartWaitMs = 500;

}  // namespace

TMainForm::TMainForm(const TMainFormOptions& Options, QWidget* Parent)
    : QWidget(Parent)
    , FUi(std::make_unique<TMainFormUi>())
    , FOptions(Options)
{
    CreateControls();
    FormCreate();
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

TMainFormOptions TMainFormOptions::Program()
{
    TMainFormOptions options;
    options.Endpoint = TFeedEndpoint{}.BaseUrl;
    options.Alerts = TAlertOutlets{};
    return options;
}

TMainFormUi& TMainForm::Ui() const
{
    return *FUi;
}

void TMainForm::CreateControls()
{
    FUi->Setup(*this);
    FUi->Rectangle1->installEventFilter(this);
    FUi->StringGrid1->installEventFilter(this);

    Timer2 = new QTimer(this);
    Timer2->setInterval(FOptions.DetailTimeoutMs);
    connect(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
    FSaveTimer = new QTimer(this);
    FSaveTimer->setSingleShot(true);
    FSaveTimer->setInterval(FOptions.SettingsSaveDelayMs);
    connect(FSaveTimer, &QTimer::timeout, this, &TMainForm::WriteSettings);

    const TMainFormUi& ui = *FUi;
    connect(ui.SpeedButton5, &QToolButton::clicked, this, &TMainForm::Button3Click);
    connect(ui.SpinBox1, &QSpinBox::valueChanged, this, &TMainForm::SpinBox1Change);
    connect(ui.SpeedButton4, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(ui.SpeedButton3, &QToolButton::clicked, this, &QWidget::close);
    connect(ui.SpeedButton2, &QToolButton::clicked, this, &TMainForm::Button3Click);
    connect(ui.SpeedButton1, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
    connect(ui.SearchBox, &QLineEdit::textChanged, this, &TMainForm::SearchBoxChange);
    WireMapMenu();
    // the count follows the selection however it moves, by click or by key
    connect(ui.ListView1, &QListWidget::currentRowChanged, this, &TMainForm::ShowCount);
    connect(ui.ListView1, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        ListView1ItemClick(Item);
        ListView1ItemClickEx(FUi->ListView1->row(Item));
    });
}

void TMainForm::FormCreate()
{
    if (FOptions.Folder.isEmpty())
        InitFolder();
    else
        SetAppFolder(FOptions.Folder);
    FUi->PaintBox1->ResetShownRegion();
    FTheFirst = true;
    for (int row = 0; row < 4; ++row)
        FUi->StringGrid1->item(row, 0)->setText(SummaryRowTitles[row]);
    FUi->Label7->setText(QStringLiteral("0"));
    EqHistList = std::make_unique<TEqHistList>();
    DetailRequestList = std::make_unique<TDetailList>();
    DetailResultList = std::make_unique<TDetailList>();
    FUi->ShowAccessInterval(FOptions.AccessIntervalSec);
    AccessInterval = FOptions.AccessIntervalSec;
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormActivate();
}

void TMainForm::FormActivate()
{
    if (!FTheFirst)
        return;
    try {
        StartUp();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.FormActivate"), QString::fromUtf8(e.what()));
    }
    FTheFirst = false;
}

void TMainForm::StartUp()
{
    LoadSettings();
    WriteLog(QStringLiteral("Tavrel"), QStringLiteral("Start"));
    FUi->PaintBox1->Prepare(
        [this] {
            LoadPictures();
            return FImageList1;
        },
        *MapColors);
    EqHistList->SetPushHook([this] { WakeUp(); });
    DetailResultList->SetPushHook([this] { WakeUp(); });
    // The feed thread's start (the TLS library, the certificate store, the name lookup) and the
    // alerts that act on its reports (a session bus, the tray icon) would take a core from the
    // window's first paint, so they follow the first frame; a window that is not on screen at
    // once (started minimised, on another desktop) does not wait for it.
    windowHandle()->installEventFilter(this);
    QTimer::singleShot(FeedStartWaitMs, this, &TMainForm::StartFeed);
}

void TMainForm::StartFeed()
{
    // a window hidden before its first frame (into the tray) still polls and alerts
    if (FJMAAccess || FClosed)
        return;
    windowHandle()->removeEventFilter(this);
    try {
        LoadPictures();
        CreateAlerts();
        TFeedEndpoint endpoint{FOptions.Endpoint, FOptions.CaFile};
        FJMAAccess = std::make_unique<TJMAAccess>(
            endpoint, EqHistList.get(), DetailRequestList.get(), DetailResultList.get(),
            [this](bool OnOff) { Accessing(OnOff); },
            [this](std::function<void()> Fn) { QMetaObject::invokeMethod(this, std::move(Fn), Qt::QueuedConnection); });
        FJMAAccess->Start();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.FormActivate"), QString::fromUtf8(e.what()));
    }
}

// The pictures serve reports, the first of which the feed brings or a caller shows: decoding
// them (17 PNGs, a twelfth of the work before the first frame) waits for either.
void TMainForm::LoadPictures()
{
    if (!FImageList1.empty())
        return;
    FImageList1 = ImageList1();
    for (const QImage& picture : FImageList1)
        FIcons.emplace_back(QPixmap::fromImage(picture));
    FUi->ListView1->SetPictures(FIcons);
}

// Called on the feed thread when it pushes onto an empty list. A queued call dies with the
// window; the thread is stopped before the lists go.
void TMainForm::WakeUp()
{
    QMetaObject::invokeMethod(this, [this] { Timer1Timer(); }, Qt::QueuedConnection);
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    FormCloseQuery();
    Event->accept();
    // Only the close of the last shown window ends the run by itself; a window hidden in the
    // tray is not shown.
    if (!isVisible())
        QCoreApplication::quit();
}

void TMainForm::FormCloseQuery()
{
    // a second close (a quit signal after the exit button) would save and log twice
    if (FClosed)
        return;
    FClosed = true;
    SaveSettings();
    WriteLog(QStringLiteral("Tavrel"), QStringLiteral("Terminate"));
}

void TMainForm::FormDestroy()
{
    try {
        Timer2->stop();
        FJMAAccess.reset();
        FUi->ListView1->ClearListviewRec();
        ClearEqHistList();
        EqHistList.reset();
        DetailRequestList.reset();
        DetailResultList.reset();
    } catch (const std::exception&) {
        // Destruction goes on whatever failed; nothing is left to report to.
    }
}

void TMainForm::ClearEqHistList()
{
    try {
        while (TEqHistRec* envelope = PopRec(EqHistList.get()))
            delete envelope;
        while (PopRec(DetailRequestList.get())) {
        }
        while (PopRec(DetailResultList.get())) {
        }
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.ClearEqHistList"), QString::fromUtf8(e.what()));
    }
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    // queued, so that the frame the exposure asks for is painted first
    if (Watched == windowHandle() && Event->type() == QEvent::Expose)
        QMetaObject::invokeMethod(this, [this] { StartFeed(); }, Qt::QueuedConnection);
    if (Watched == FUi->Rectangle1 && Event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        Rectangle1MouseDown();
        return true;
    }
    if (Watched == FUi->StringGrid1 && Event->type() == QEvent::Resize)
        StringGrid1Resized();
    return QWidget::eventFilter(Watched, Event);
}

void TMainForm::Rectangle1MouseDown()
{
    if (QWindow* window = windowHandle())
        window->startSystemMove();
}

void TMainForm::Button3Click()
{
    ForceAccess = true;
}

void TMainForm::SpinBox1Change(int Value)
{
    AccessInterval = Value;
}

void TMainForm::SpeedButton1Click()
{
    FUi->SearchBox->clear();
    FUi->ShowSearchBox(FUi->SpeedButton1->isChecked());
}

void TMainForm::SearchBoxChange(const QString& Text)
{
    FUi->ListView1->SetFilter(Text);
}
