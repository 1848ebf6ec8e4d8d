/*
 * Tests how the map image's save name and default path are built, and how saving behaves. A good
 * save writes a PNG whose pixels read back exactly, returns a "saved" status text and logs
 * nothing. A failed save returns a "could not save" status, writes one log line carrying the given
 * context and the path, and leaves no file. ScratchFolderTest supplies the folder FDir and the log
 * that Log() reads.
 */
#include "app/saveimage.h"
#include "core/folder.h"
#include "testlog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

namespace {

TDateTime At(int Y, int M, int D, int h, int m, int s)
{
    return TDateTime(QDate(Y, M, D), QTime(h, m, s), Qt::UTC);
}

TEST(SaveImageFileName, ReportTimeAndEpicentre)
{
    struct Case {
        const char* name;
        TDateTime occur;
        TDateTime report;
        QString epicenter;
        QString expected;
    };
    // The name takes the occurrence time, or the report time when there is none, as
    // yyyyMMdd-HHmmss, followed by "_" and the epicentre name if there is one. The characters '/',
    // ':', the line break and each leading dot become '_', so "..x\ny" gives "__x_y". With no time
    // at all, the name starts with "tavrel".
    const Case cases[] = {
        {"origin time and epicentre", At(2026, 7, 28, 16, 27, 18), At(2026, 7, 28, 16, 28, 48),
         QStringLiteral("石川県能登地方"), QStringLiteral("20260728-162718_石川県能登地方.png")},
        {"intensity report without origin time", TDateTime(), At(2026, 7, 28, 16, 28, 48), QString(),
         QStringLiteral("20260728-162848.png")},
        {"slash and colon in the name", At(2026, 1, 2, 3, 4, 5), TDateTime(), QStringLiteral("A/B:C"),
         QStringLiteral("20260102-030405_A_B_C.png")},
        {"leading dot and line break", At(2026, 1, 2, 3, 4, 5), TDateTime(), QStringLiteral("..x\ny"),
         QStringLiteral("20260102-030405___x_y.png")},
        {"no time at all", TDateTime(), TDateTime(), QStringLiteral("沖縄"), QStringLiteral("tavrel_沖縄.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJmaRec rec;
        rec.OccurTime = c.occur;
        rec.ReportTime = c.report;
        rec.EpicenterName = c.epicenter;
        EXPECT_EQ(SaveImageFileName(rec), c.expected);
    }
}

TEST(SaveImageFileName, DefaultPathIsInTheUsersPicturesFolder)
{
    TJmaRec rec;
    rec.OccurTime = At(2026, 7, 28, 16, 27, 18);
    // The epicentre name is empty here, so the expected name has no "_" part, and the path must be
    // absolute.
    const QString path = SaveImageDefaultPath(rec);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/20260728-162718.png"))) << path.toStdString();
    EXPECT_TRUE(path.startsWith(u'/'));
}

class SaveImageFileTest : public ScratchFolderTest {};

TEST_F(SaveImageFileTest, WritesThePngItWasGiven)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(0xFF3070FF);
    // One pixel in a different colour makes the round-trip comparison catch a shifted or flipped
    // image, not just a wrong fill colour.
    image.setPixel(5, 7, 0xFF008000);
    const QString path = FDir.filePath(QStringLiteral("地図.png"));
    const TSaveImageResult result = SaveImageFile(image, path, QStringLiteral("TMainForm.SaveImage"));
    EXPECT_TRUE(result.Saved);
    EXPECT_EQ(result.StatusText, QStringLiteral("画像を保存しました: ") + path);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "png");
    // The image is converted back to the written format before comparing, so a PNG read back in
    // another pixel format still compares equal.
    const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back, image);
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(SaveImageFileTest, FailureIsOneLogLineAndAStatusMessage)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(0xFF000000);
    struct Case {
        const char* name;
        QImage image;
        QString path;
    };
    // One case uses a folder that does not exist, and the other a null image that has nothing to
    // encode.
    const Case cases[] = {
        {"missing folder", image, FDir.filePath(QStringLiteral("no/such/folder/map.png"))},
        {"no image", QImage(), FDir.filePath(QStringLiteral("empty.png"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is removed for each case, so the line count below counts only this case's
        // output.
        QFile::remove(LogFilePath());
        const TSaveImageResult result = SaveImageFile(c.image, c.path, QStringLiteral("TMainForm.SaveImage"));
        EXPECT_FALSE(result.Saved);
        EXPECT_EQ(result.StatusText, QStringLiteral("画像を保存できませんでした: ") + c.path);
        EXPECT_FALSE(QFile::exists(c.path));
        const QString log = Log();
        // Exactly one CRLF-ended line is expected, and it must contain the context, a '-', the
        // path and ": ".
        EXPECT_EQ(log.count(QStringLiteral("\r\n")), 1);
        EXPECT_TRUE(log.contains(QStringLiteral(":TMainForm.SaveImage-") + c.path + QStringLiteral(": "))) << log.toStdString();
    }
}

}  // namespace
