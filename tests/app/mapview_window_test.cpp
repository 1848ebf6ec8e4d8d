/*
 * Tests the map view inside the main window. The feed never delivers a report, so records built
 * from a test document are pushed in through Show, which calls ShowItem and then ShowDetails.
 * Probe reads the map view's state: the composed bitmap, the region of interest, the region shown,
 * and the caption block. Copy triggers an item of the copy menu and reads the clipboard. Saving
 * goes through the PickImagePath option, which records each suggested path and answers with
 * savePath.
 */
#include "app/mainform.h"

#include "app/autostart.h"
#include "app/mainformui.h"
#include "app/mapfit.h"
#include "app/mapview.h"
#include "app/saveimage.h"
#include "core/folder.h"
#include "core/log.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

// This detail document supplies the comments, the headline and the observed intensities for the
// record.
const char* const KumamotoReport = "20260728163148_20260728162718_VXSE5k_1.json";

nlohmann::json ReadDocument(const char* FileName)
{
    std::ifstream in(std::string(TAVREL_TEST_DATA) + "/" + FileName);
    // A missing or malformed file makes parse throw, which fails the test.
    return nlohmann::json::parse(in);
}

QString Text(const nlohmann::json& Value)
{
    // get<std::string> throws when the value isn't a string.
    return QString::fromStdString(Value.get<std::string>());
}

// A report record as the feed thread hands it back with its details.
TJmaRec KumamotoRecord()
{
    const auto document = ReadDocument(KumamotoReport);
    TJmaRec rec;
    rec.ReportType = rtNormal;
    rec.Title = QStringLiteral("震源・震度情報");
    rec.OccurTime = QDateTime(QDate(2026, 7, 28), QTime(16, 27), Qt::UTC);
    rec.Epicenter = {130.7f, 32.6f};
    rec.EpicenterName = QStringLiteral("熊本県熊本地方");
    rec.MaxIntesity = QStringLiteral("7");
    // Comments index 0 ends up in CommentBox and index 3 holds the headline; index 2 is left empty
    // for this report.
    rec.Comments[0] = Text(document["Body"]["Comments"]["ForecastComment"]["Text"]);
    rec.Comments[1] = Text(document["Body"]["Comments"]["VarComment"]["Text"]);
    rec.Comments[3] = Text(document["Head"]["Headline"]["Text"]);
    // The prefecture observations parsed here give the 19 top-level items of the tree.
    rec.Intensity = TObservedIntensity::Parse(document["Body"]["Intensity"]["Observation"]["Pref"]);
    return rec;
}

class MapViewWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TMainFormOptions options;
        // Nothing listens there: the feed thread's polls fail at once and bring no report.
        options.Endpoint = QStringLiteral("https://127.0.0.1:9");
        options.Folder = dir.path();
        options.AccessIntervalSec = 300;
        // the save dialog's answer
        options.PickImagePath = [this](QWidget*, const QString& Suggested) {
            suggested.append(Suggested);
            return savePath;
        };
        form = std::make_unique<TMainForm>(options);
        // At 600x500 the paint box is wider than it is high, which the copy test asserts before
        // comparing regions.
        form->resize(600, 500);
        form->show();
        // Processing events lets the layout give PaintBox1 its size before any test reads it.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        form.reset();
        SetAppFolder({});
    }

    void Show(const TJmaRec& Rec)
    {
        // Shows the record as both selected and detailed in one step. Processing events afterwards
        // lets the map view's paint and resize handling run before the checks.
        form->ShowItem(Rec);
        form->ShowDetails(Rec);
        QApplication::processEvents();
    }

    QImage Copy(QAction* Item)
    {
        // Clearing first means an action that puts nothing on the clipboard yields a null image,
        // not the image of an earlier copy.
        QGuiApplication::clipboard()->clear();
        Item->trigger();
        return QGuiApplication::clipboard()->image();
    }

    QString Log() const
    {
        // Gives an empty string when there is no log yet. The tests search it for method names
        // such as TMainForm.MenuItem2Click, which a failed save writes.
        QFile file(LogFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    const TMapView& Probe() const { return *form->Ui().PaintBox1; }

    QTemporaryDir dir;
    QString savePath;
    QStringList suggested;
    std::unique_ptr<TMainForm> form;
};

QImage Region(const QImage& Bitmap, const TRect& R)
{
    return Bitmap.copy(QRect(R.Left, R.Top, R.Width(), R.Height()));
}

// Converting to ARGB32 makes a pixel of zero mean fully transparent. The scan stops at the first
// pixel that isn't zero.
bool AllTransparent(const QImage& Image)
{
    const QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (argb.pixel(x, y) != 0)
                return false;
    return true;
}

TEST_F(MapViewWindow, IntensityReportShowsTreeMapAndComment)
{
    const TJmaRec rec = KumamotoRecord();
    Show(rec);

    EXPECT_EQ(form->Ui().TabControl1->currentWidget(), form->Ui().TabItem2);
    EXPECT_EQ(form->Ui().CommentBox->text(), rec.Comments[0]);
    EXPECT_EQ(form->Ui().TreeView1->topLevelItemCount(), 19);
    ASSERT_TRUE(Probe().Retrieved());
    const TRect interest = Probe().Interest();
    EXPECT_GE(interest.Width(), 255);
    EXPECT_GE(interest.Height(), 255);
    // The shown region must be exactly the interest fitted to the paint box's current size,
    // checked with the same helper the mapfit tests cover.
    const auto fitted = FitRegionToBox(interest, Probe().Bitmap().size(), form->Ui().PaintBox1->size());
    ASSERT_TRUE(fitted);
    EXPECT_EQ(Probe().Shown(), *fitted);
    // The caption bitmap is twice the label's width and height.
    EXPECT_EQ(Probe().Caption().size(), QSize(2 * Probe().LabelWidth(), 2 * Probe().LabelHeight()));
    EXPECT_GT(Probe().LabelWidth(), 8);
    // the caption block: translucent black with white text
    const QImage& label = Probe().Caption();
    // Both corners hold only the translucent black background.
    EXPECT_EQ(label.pixel(0, 0), 0x60000000u);
    EXPECT_EQ(label.pixel(label.width() - 1, label.height() - 1), 0x60000000u);
    int white = 0;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            white += label.pixel(x, y) == 0xFFFFFFFFu;
    // More than 50 fully white pixels show that text was drawn on the block.
    EXPECT_GT(white, 50);
    // An entry starting with TMainForm. would mean that the display logged a failure.
    EXPECT_FALSE(Log().contains(QStringLiteral("TMainForm.")));

    // the paint box shows the map and the caption block over its top-left corner
    const QImage shown = form->Ui().PaintBox1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(AllTransparent(shown));
}

TEST_F(MapViewWindow, CopiesHoldTheRegionOfInterestTheShownRegionAndTheWholeMap)
{
    Show(KumamotoRecord());
    const QImage& bitmap = Probe().Bitmap();
    const TRect interest = Probe().Interest();
    const TRect shown = Probe().Shown();
    ASSERT_GT(shown.Width(), interest.Width());  // the paint box is wider than it is high

    const QImage best = Copy(form->Ui().PaintBox1->CopyMenu().MenuItem1);
    // The best copy is exactly the region of interest cut from the bitmap.
    EXPECT_EQ(best.size(), QSize(interest.Width(), interest.Height()));
    EXPECT_EQ(best.convertToFormat(QImage::Format_ARGB32), Region(bitmap, interest));

    const QImage asShown = Copy(form->Ui().PaintBox1->CopyMenu().MenuItem3);
    EXPECT_EQ(asShown.size(), QSize(shown.Width(), shown.Height()));
    // In this box the fit only widened the region, so the shown copy keeps the height of the
    // interest.
    EXPECT_EQ(asShown.height(), best.height());
    EXPECT_EQ(asShown.convertToFormat(QImage::Format_ARGB32), Region(bitmap, shown));

    const QImage whole = Copy(form->Ui().PaintBox1->CopyMenu().MenuItem4);
    EXPECT_EQ(whole.size(), QSize(1920, 1940));
    EXPECT_EQ(whole.convertToFormat(QImage::Format_ARGB32), bitmap);
    EXPECT_FALSE(AllTransparent(best));
}

TEST_F(MapViewWindow, SavingWritesWhatTheBestCopyHoldsUnderTheReportsName)
{
    const TJmaRec rec = KumamotoRecord();
    Show(rec);
    savePath = dir.filePath(QStringLiteral("saved.png"));
    form->Ui().PaintBox1->CopyMenu().MenuItem2->trigger();

    // The dialog is asked once, with a suggested path whose file name is SaveImageFileName of the
    // report.
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_EQ(QFileInfo(suggested[0]).fileName(), SaveImageFileName(rec));
    const QImage saved(savePath, "PNG");
    ASSERT_FALSE(saved.isNull());
    const QImage best = Copy(form->Ui().PaintBox1->CopyMenu().MenuItem1);
    // The saved PNG holds the same pixels as the best copy.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_ARGB32), best.convertToFormat(QImage::Format_ARGB32));
    EXPECT_TRUE(form->Ui().StatusBar1->currentMessage().contains(savePath));
    EXPECT_FALSE(Log().contains(QStringLiteral("TMainForm.")));
}

TEST_F(MapViewWindow, SavingThatFailsOrIsCancelledWritesNothing)
{
    QAction* save = form->Ui().PaintBox1->CopyMenu().MenuItem2;
    // before any map there is nothing to save, and no dialog
    save->trigger();
    EXPECT_TRUE(suggested.isEmpty());

    const TJmaRec rec = KumamotoRecord();
    Show(rec);
    savePath.clear();  // cancelled
    save->trigger();
    EXPECT_EQ(suggested.size(), 1);
    // A cancelled dialog writes nothing and leaves the status bar empty.
    EXPECT_TRUE(form->Ui().StatusBar1->currentMessage().isEmpty());

    savePath = dir.filePath(QStringLiteral("no such folder/saved.png"));
    save->trigger();
    EXPECT_FALSE(QFileInfo::exists(savePath));
    // A write that fails leaves no file, puts a failure message in the status bar, and logs
    // exactly one entry.
    EXPECT_TRUE(form->Ui().StatusBar1->currentMessage().startsWith(QStringLiteral("画像を保存できませんでした")));
    EXPECT_EQ(Log().count(QStringLiteral("TMainForm.MenuItem2Click")), 1) << Log().toStdString();
}

TEST_F(MapViewWindow, StartAtLoginWritesAndRemovesTheAutostartEntry)
{
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Pointing XDG_CONFIG_HOME into the temporary folder makes AutostartFilePath land there, as
    // the assertion below checks, so the user's own autostart folder is never touched.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    const TMapView::TCopyMenu& menu = form->Ui().PaintBox1->CopyMenu();
    const QString entry = AutostartFilePath();
    ASSERT_TRUE(entry.startsWith(dir.path()));

    // aboutToShow sets MenuItem7's check from whether the entry file exists. Each trigger then
    // writes or removes the file and flips the check.
    emit menu.PopupMenu1->aboutToShow();
    EXPECT_FALSE(menu.MenuItem7->isChecked());
    menu.MenuItem7->trigger();
    EXPECT_TRUE(menu.MenuItem7->isChecked());
    EXPECT_TRUE(QFileInfo::exists(entry));
    menu.MenuItem7->trigger();
    EXPECT_FALSE(menu.MenuItem7->isChecked());
    EXPECT_FALSE(QFileInfo::exists(entry));

    // an entry made or removed outside the viewer shows when the menu opens
    ASSERT_TRUE(WriteAutostartEntry(entry));
    emit menu.PopupMenu1->aboutToShow();
    EXPECT_TRUE(menu.MenuItem7->isChecked());

    ASSERT_TRUE(RemoveAutostartEntry(entry));
    emit menu.PopupMenu1->aboutToShow();
    EXPECT_FALSE(menu.MenuItem7->isChecked());

    // a folder that cannot be made leaves the entry off and says why
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With an ordinary file as the config home, the autostart folder cannot be made. The item
    // stays unchecked and the log names WriteAutostartEntry.
    qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8());
    menu.MenuItem7->trigger();
    EXPECT_FALSE(menu.MenuItem7->isChecked());
    EXPECT_TRUE(Log().contains(QStringLiteral("WriteAutostartEntry"))) << Log().toStdString();

    // A variable that was unset before is unset again, rather than set to an empty value.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(MapViewWindow, ShownRegionPastTheMapIsCopiedTransparent)
{
    Show(KumamotoRecord());
    // A 4000x100 box has a ratio of 40, so the fitted region starts at 0 and reaches far past the
    // 1920-pixel width of the map.
    form->Ui().PaintBox1->resize(4000, 100);
    const TRect shown = Probe().Shown();
    ASSERT_GT(shown.Right, 1920);
    EXPECT_EQ(shown.Left, 0);

    const QImage asShown = Copy(form->Ui().PaintBox1->CopyMenu().MenuItem3).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(asShown.size(), QSize(shown.Width(), shown.Height()));
    // The part of the copy past the map is transparent, and the part inside the map equals the
    // bitmap over the same rows.
    EXPECT_TRUE(AllTransparent(asShown.copy(1920, 0, shown.Width() - 1920, shown.Height())));
    EXPECT_EQ(asShown.copy(0, 0, 1920, shown.Height()), Region(Probe().Bitmap(), {0, shown.Top, 1920, shown.Bottom}));
    // painting reads only the map's own pixels
    form->Ui().PaintBox1->grab();
}

TEST_F(MapViewWindow, ResizingRefitsWithoutComposingAgain)
{
    Show(KumamotoRecord());
    // cacheKey changes when the image is replaced or changed, so an equal key at the end shows
    // that resizing did not compose the map again.
    const qint64 composed = Probe().Bitmap().cacheKey();
    const TRect interest = Probe().Interest();
    const TRect before = Probe().Shown();

    for (const QSize size : {QSize(900, 700), QSize(600, 450), QSize(1200, 500)}) {
        SCOPED_TRACE(size.width());
        // Each window size gives a new box, and the shown region must equal the interest fitted to
        // it.
        form->resize(size);
        QApplication::processEvents();
        const auto fitted = FitRegionToBox(interest, QSize(1920, 1940), form->Ui().PaintBox1->size());
        ASSERT_TRUE(fitted);
        EXPECT_EQ(Probe().Shown(), *fitted);
        form->Ui().PaintBox1->grab();
    }
    // Resizing the paint box itself to a square also refits, changing the shown region while the
    // interest stays the same.
    form->Ui().PaintBox1->resize(300, 300);
    EXPECT_NE(Probe().Shown(), before);
    EXPECT_EQ(Probe().Interest(), interest);
    EXPECT_EQ(Probe().Bitmap().cacheKey(), composed);
}

TEST_F(MapViewWindow, BeforeAnyMapResizingDoesNothingAndCopiesAreTransparent)
{
    // neither the map nor its caption block is made before the first report
    EXPECT_TRUE(Probe().Bitmap().isNull());
    EXPECT_TRUE(Probe().Caption().isNull());
    const TRect created = Probe().Shown();
    form->Ui().PaintBox1->resize(500, 200);
    // With no map yet, resizing leaves the shown region as it was when the view was created.
    EXPECT_EQ(Probe().Shown(), created);
    EXPECT_FALSE(Probe().Retrieved());

    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    form->Ui().PaintBox1->CopyMenu().MenuItem1->trigger();
    // The best copy puts nothing on the clipboard before a map exists, so the text placed there
    // stays.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));

    const QImage asShown = Copy(form->Ui().PaintBox1->CopyMenu().MenuItem3);
    EXPECT_EQ(asShown.size(), QSize(created.Width(), created.Height()));
    EXPECT_TRUE(AllTransparent(asShown));
    const QImage whole = Copy(form->Ui().PaintBox1->CopyMenu().MenuItem4);
    // The whole-map copy still has the full bitmap size, but every pixel is transparent.
    EXPECT_EQ(whole.size(), QSize(1920, 1940));
    EXPECT_TRUE(AllTransparent(whole));
}

TEST_F(MapViewWindow, ReportWithoutIntensitiesComposesNothing)
{
    Show(KumamotoRecord());
    const TRect interest = Probe().Interest();
    const QImage label = Probe().Caption();

    // Same report with no intensities and a different comment.
    TJmaRec empty = KumamotoRecord();
    empty.Intensity = {};
    empty.Comments[0] = QStringLiteral("comment only");
    Show(empty);
    EXPECT_EQ(form->Ui().TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(form->Ui().CommentBox->text(), QStringLiteral("comment only"));
    // The view turns blank and the whole copy is transparent, while the interest and caption of
    // the previous report are kept.
    EXPECT_TRUE(Probe().Blank());
    EXPECT_TRUE(AllTransparent(Copy(form->Ui().PaintBox1->CopyMenu().MenuItem4)));
    EXPECT_EQ(Probe().Interest(), interest);
    EXPECT_EQ(Probe().Caption(), label);
    // The best copy of a blank view is transparent too.
    EXPECT_TRUE(AllTransparent(Copy(form->Ui().PaintBox1->CopyMenu().MenuItem1)));
}

TEST_F(MapViewWindow, EpicentreReportComposesAroundTheEpicentreWithoutNewCaption)
{
    Show(KumamotoRecord());
    const QImage label = Probe().Caption();

    TJmaRec epicentre = KumamotoRecord();
    // Only the type and place name change, so the caption is not made again and keeps its earlier
    // pixels.
    epicentre.ReportType = rtEpicenterOnly;
    epicentre.EpicenterName = QStringLiteral("other place");
    Show(epicentre);
    EXPECT_EQ(form->Ui().TabControl1->currentWidget(), form->Ui().TabItem2);
    EXPECT_EQ(form->Ui().TreeView1->topLevelItemCount(), 0);
    const TRect interest = Probe().Interest();
    // An epicentre-only report gives a 256 by 256 interest around the epicentre, and its pixels
    // are not all transparent.
    EXPECT_EQ(interest.Width(), 256);
    EXPECT_EQ(interest.Height(), 256);
    EXPECT_FALSE(AllTransparent(Region(Probe().Bitmap(), interest)));
    EXPECT_EQ(Probe().Caption(), label);
}

struct TextCase {
    const char* Name;
    TReportType Type;
    // The four strings fill Comments in index order.
    std::array<const char*, 4> Comments;
    const char* Memo;
    const char* Comment;
};

TEST_F(MapViewWindow, TextReportsFillTheMemo)
{
    // The memo holds the headline (index 3), then index 1 and index 2, joined by blank lines, with
    // empty ones left out. CommentBox shows index 0 only for the distant-earthquake case; for the
    // other two it stays empty even when index 0 is set.
    const TextCase cases[] = {
        {"distant earthquake, headline alone", rtTeleseism, {"forecast", "", "", "head"}, "head", "forecast"},
        {"hypocentre update", rtEpicenterChanged, {"", "", "free", "head"}, "head\n\nfree", ""},
        {"other information", rtOthers, {"kind", "text", "appendix", "head"}, "head\n\ntext\n\nappendix", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The record has no intensities, so the tree stays empty and the text tab is chosen.
        TJmaRec rec;
        rec.ReportType = c.Type;
        for (size_t i = 0; i < 4; ++i)
            rec.Comments[i] = QString::fromUtf8(c.Comments[i]);
        Show(rec);
        EXPECT_EQ(form->Ui().TabControl1->currentWidget(), form->Ui().TabItem1);
        EXPECT_EQ(form->Ui().Memo1->toPlainText(), QString::fromUtf8(c.Memo));
        EXPECT_EQ(form->Ui().CommentBox->text(), QString::fromUtf8(c.Comment));
        EXPECT_EQ(form->Ui().TreeView1->topLevelItemCount(), 0);
    }
}

}  // namespace
