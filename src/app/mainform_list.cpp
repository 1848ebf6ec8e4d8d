/*
 * Builds and tears down the main window and handles its report list. The constructor makes the
 * controls and state; the first show starts the feed thread and Timer1; closing saves the
 * settings; destruction stops the timers, the feed and the shared lists. Records popped from
 * EqHistList are owned by FRecords and tied to their list items by an address kept in RecordRole.
 * A click shows the summary and, when needed, asks for the details, which disables the list until
 * they return or Timer2 fires. The window's place, title colour and map colours come from the
 * settings store and go back to it.
 */
#include "app/mainform.h"

#include "app/fillrect.h"
#include "app/mainformui.h"
#include "app/paintbox.h"
#include "app/reportitemdelegate.h"
#include "app/reporttexts.h"
#include "app/settings.h"
#include "app/switch.h"
#include "basemap/maplayer.h"
#include "core/folder.h"
#include "core/log.h"
#include "feed/jmaaccess.h"
#include "intensitymap/imagelist.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <exception>

namespace {

const QColor LedOn(0x00, 0x80, 0x00);
const QColor LedOff(0xC0, 0xC0, 0xC0);

QString Message(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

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

void TMainForm::FormCreate()
{
    if (FOptions.Folder.isEmpty())
        InitFolder();
    else
        SetAppFolder(FOptions.Folder);
    FBitmapRect = TRect{0, 0, FUi->PaintBox1->width(), FUi->PaintBox1->height()};
    FBitmap = QImage(TCreateShindoImage::ImageWidth, TCreateShindoImage::ImageHeight, QImage::Format_ARGB32);
    FBitmap.fill(0);
    FTheFirst = true;
    for (int row = 0; row < 4; ++row)
        FUi->StringGrid1->item(row, 0)->setText(SummaryRowTitles[row]);
    FUi->Label7->setText(QStringLiteral("0"));
    FImageList1 = ImageList1();
    for (const QImage& picture : FImageList1)
        FIcons.emplace_back(QPixmap::fromImage(picture));
    // CalcLabelSize runs with a label image in place; the image that is kept is twice LabelWidth
    // by twice LabelHeight, as those stand after the call.
    FLabelBitmap = QImage(200, 64, QImage::Format_ARGB32);
    CalcLabelSize();
    FLabelBitmap = QImage(2 * LabelWidth, 2 * LabelHeight, QImage::Format_ARGB32);
    CreateMapView();
    // The three lists exist before StartUp hands them to TJMAAccess.
    EqHistList = std::make_unique<TEqHistList>();
    DetailRequestList = std::make_unique<TDetailList>();
    DetailResultList = std::make_unique<TDetailList>();
    AccessInterval = FOptions.AccessIntervalSec;
}

void TMainForm::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    FormActivate();
}

void TMainForm::FormActivate()
{
    // A window shown again after being hidden does not start a second feed.
    if (!FTheFirst)
        return;
    try {
        StartUp();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.FormActivate"), Message(e));
    }
    // The flag is cleared even when StartUp threw, so a failed start is not tried again on the
    // next show.
    FTheFirst = false;
}

void TMainForm::StartUp()
{
    // The settings come first because LoadSettings makes MapColors, which the shindo image
    // composer below needs.
    LoadSettings();
    WriteLog(QStringLiteral("Tavrel"), QStringLiteral("Start"));
    MapLayer = std::make_unique<TMapLayer>();
    FCreateShindoImage =
        std::make_unique<TCreateShindoImage>(*MapLayer, *MapColors, FImageList1, LabelWidth, LabelHeight);
    TFeedEndpoint endpoint{FOptions.Endpoint, FOptions.CaFile};
    // The feed thread reports the start and end of each access through Accessing, and has it run
    // on this thread by posting queued calls to the window's event loop.
    FJMAAccess = std::make_unique<TJMAAccess>(
        endpoint, EqHistList.get(), DetailRequestList.get(), DetailResultList.get(),
        [this](bool OnOff) { Accessing(OnOff); },
        [this](std::function<void()> Fn) { QMetaObject::invokeMethod(this, std::move(Fn), Qt::QueuedConnection); });
    FJMAAccess->Start();
    Timer1->start();
}

void TMainForm::closeEvent(QCloseEvent* Event)
{
    FormCloseQuery();
    // The close is always accepted, after the settings have been saved.
    Event->accept();
}

void TMainForm::FormCloseQuery()
{
    SaveSettings();
    WriteLog(QStringLiteral("Tavrel"), QStringLiteral("Terminate"));
}

void TMainForm::FormDestroy()
{
    try {
        // The timers stop first, so no tick reaches the lists while they are torn down. The feed
        // goes before the lists it pushes into, and the items lose their record addresses before
        // FRecords frees the records.
        Timer1->stop();
        Timer2->stop();
        FJMAAccess.reset();
        ClearListviewRec();
        FCreateShindoImage.reset();
        MapLayer.reset();
        FBitmap = QImage();
        FLabelBitmap = QImage();
        ClearEqHistList();
        EqHistList.reset();
        DetailRequestList.reset();
        DetailResultList.reset();
    } catch (const std::exception&) {
        // Destruction goes on whatever failed; nothing is left to report to.
    }
}

void TMainForm::ClearListviewRec()
{
    try {
        for (int i = 0; i < FUi->ListView1->count(); ++i)
            FUi->ListView1->item(i)->setData(RecordRole, QVariant());
        FRecords.clear();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("ClearListviewRec"), Message(e));
    }
}

void TMainForm::ClearEqHistList()
{
    try {
        // Envelopes are owned here and deleted; the detail lists hold only addresses of records
        // that FRecords owns, so popping them is enough.
        while (TEqHistRec* envelope = PopRec(EqHistList.get()))
            delete envelope;
        while (PopRec(DetailRequestList.get())) {
        }
        while (PopRec(DetailResultList.get())) {
        }
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.ClearEqHistList"), Message(e));
    }
}

void TMainForm::Timer1Timer()
{
    // The timer stops during the tick and starts again afterwards, also after a logged exception,
    // so the next interval counts from the end of this tick.
    Timer1->stop();
    try {
        TakeNewReports();
        TakeDetailResults();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.Timer1Timer"), Message(e));
    }
    Timer1->start();
}

void TMainForm::TakeNewReports()
{
    // Leaving the update mode repaints the whole list, so an idle tick does not enter it.
    if (RecCount(EqHistList.get()) == 0) {
        ShowCount();
        return;
    }
    int lastIndex = -1;
    FUi->ListView1->setUpdatesEnabled(false);
    try {
        while (TEqHistRec* popped = PopRec(EqHistList.get())) {
            std::unique_ptr<TEqHistRec> envelope(popped);
            // An envelope without a record is skipped; lastIndex keeps the row that AddToListview
            // returned for the last record.
            if (envelope->JmaRec)
                lastIndex = AddToListview(std::move(envelope->JmaRec));
        }
        if (lastIndex >= 0) {
            QListWidgetItem* item = FUi->ListView1->item(lastIndex);
            FUi->ListView1->scrollToItem(item);
            FUi->ListView1->setCurrentItem(item);
        }
        ShowCount();
        if (lastIndex >= 0 && FUi->Switch1->isChecked())
            ShowLastItem(FUi->ListView1->item(lastIndex));
    } catch (...) {
        FUi->ListView1->setUpdatesEnabled(true);
        throw;
    }
    FUi->ListView1->setUpdatesEnabled(true);
}

void TMainForm::TakeDetailResults()
{
    // Results are drained here as well; FArrived may already hold those that Accessing took when
    // an access started.
    while (PJmaRec rec = PopRec(DetailResultList.get())) {
        FDetailRequests.Returned(rec);
        FArrived.push_back(rec);
    }
    std::vector<PJmaRec> arrived;
    arrived.swap(FArrived);
    for (PJmaRec rec : arrived) {
        // Details for any other report wait in their record until that report is chosen again.
        if (rec == FShownRec)
            ShowDetails(*rec);
        // Each returned result ends the wait and enables the list again.
        Timer2->stop();
        FUi->ListView1->setEnabled(true);
    }
}

void TMainForm::ShowCount()
{
    FUi->Label7->setText(CountLabelText(FUi->ListView1->currentRow(), FUi->ListView1->count()));
}

int TMainForm::AddToListview(std::unique_ptr<TJmaRec> Rec)
{
    // A null record adds no item and returns -1, as a failure does.
    if (!Rec)
        return -1;
    try {
        auto* item = new QListWidgetItem(FUi->ListView1);
        const PJmaRec rec = Rec.get();
        // FRecords owns the record; the item keeps only its address, which ItemRec reads back.
        FRecords.push_back(std::move(Rec));
        item->setData(RecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(rec)));
        const TListItemTexts texts = ListItemTexts(*rec, QLocale());
        item->setText(texts.Text);
        item->setData(ReportDetailRole, texts.Detail);
        // An ImageIndex outside FIcons leaves the item without an icon.
        if (texts.ImageIndex >= 0 && texts.ImageIndex < static_cast<int>(FIcons.size()))
            item->setIcon(FIcons[texts.ImageIndex]);
        // A new item is checked against the current search text by running the filter over every
        // item again.
        if (!FUi->SearchBox->text().isEmpty())
            SearchBoxChange(FUi->SearchBox->text());
        return FUi->ListView1->row(item);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.AddToListview"), Message(e));
        return -1;
    }
}

PJmaRec TMainForm::ItemRec(const QListWidgetItem* Item)
{
    // A null item, or an item with no RecordRole data (which reads as 0), gives null.
    return Item ? reinterpret_cast<PJmaRec>(Item->data(RecordRole).value<quintptr>()) : nullptr;
}

void TMainForm::ShowLastItem(QListWidgetItem* Item)
{
    const PJmaRec rec = ItemRec(Item);
    if (!rec)
        return;
    try {
        // A request still in flight is not sent again; only the summary is shown.
        if (FDetailRequests.Outstanding(rec)) {
            ShowItem(*rec);
            return;
        }
        // Details already read, or no Json to fetch them by: everything is shown at once.
        if (!rec->Comments[0].isEmpty() || rec->Json.isEmpty()) {
            ShowItem(*rec);
            ShowDetails(*rec);
            return;
        }
        RequestDetails(rec);
        ShowItem(*rec);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.ShowLastItem"), Message(e));
    }
}

void TMainForm::RequestDetails(PJmaRec Rec)
{
    PushRec(DetailRequestList.get(), Rec);
    FDetailRequests.Requested(Rec);
    // The list stays disabled until a result arrives in TakeDetailResults or Timer2 fires; a
    // Timer2 that is already running is not restarted, so the wait counts from the first request.
    FUi->ListView1->setEnabled(false);
    if (!Timer2->isActive())
        Timer2->start();
    FUi->Edit1->setText(QStringLiteral("URL: ") + DetailUrl(FOptions.Endpoint, Rec->Json));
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
        // Results waiting when an access starts move to FArrived; the next Timer1 tick shows them.
        while (PJmaRec rec = PopRec(DetailResultList.get())) {
            FDetailRequests.Returned(rec);
            FArrived.push_back(rec);
        }
        FDetailRequests.AccessStarted(RecCount(DetailRequestList.get()));
    } else {
        FDetailRequests.AccessEnded();
    }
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
    // Clearing the text on each toggle means a box that is shown again starts empty.
    FUi->SearchBox->setVisible(FUi->SpeedButton1->isChecked());
}

void TMainForm::SearchBoxChange(const QString& Text)
{
    for (int i = 0; i < FUi->ListView1->count(); ++i) {
        QListWidgetItem* item = FUi->ListView1->item(i);
        // Empty text matches every item. Otherwise the text is looked for, ignoring case, both in
        // the item's line and in its ReportDetailRole text, so a word found only in the detail
        // still keeps the item visible.
        const bool match = Text.isEmpty() || item->text().contains(Text, Qt::CaseInsensitive)
            || item->data(ReportDetailRole).toString().contains(Text, Qt::CaseInsensitive);
        item->setHidden(!match);
    }
}

void TMainForm::Rectangle1MouseDown()
{
    // The window manager moves the window while the title rectangle is dragged; with no native
    // window, nothing happens.
    if (QWindow* window = windowHandle())
        window->startSystemMove();
}

void TMainForm::LoadSettings()
{
    FIniFile = OpenSettings(SettingsFileName());
    // If the file could not be opened, defaults are used and there is no store, so SaveSettings
    // will write nothing.
    const TSettings settings = FIniFile ? ::LoadSettings(*FIniFile) : TSettings{};
    move(settings.MainLeft, settings.MainTop);
    FUi->Rectangle1->SetFill(QColor::fromRgba(settings.TitleColor));
    // MapColors is made here on each start and dropped by SaveSettings.
    MapColors = std::make_unique<TDrawMapRec>(settings.MapColors);
}

// Without a store (the file could not be read, or the window never started) nothing is
// written, so that a settings file is never replaced by defaults.
void TMainForm::SaveSettings()
{
    if (FIniFile) {
        TSettings values;
        values.MainLeft = x();
        values.MainTop = y();
        values.TitleColor = FUi->Rectangle1->Fill().rgba();
        if (MapColors)
            values.MapColors = *MapColors;
        ::SaveSettings(*FIniFile, values);
    }
    // MapColors and the store are dropped even when nothing was written, so any later call writes
    // nothing.
    MapColors.reset();
    FIniFile.reset();
}
