/*
 * Runs the command-line program's map subcommand on stored reports and checks both the JSON
 * summary it prints on standard output and the PNG it writes. CliMapTest::Map starts the program
 * inside a fresh temporary folder and waits for it to finish. It then parses the single printed
 * line as JSON and loads the output picture, so each test only compares fields of the returned
 * CliRun. Failing runs are expected to leave no picture, which shows up as a null QImage.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Result of one run: exitCode stays -1 if it is never filled in, summary stays null when nothing
// was printed, and picture is null when no readable file was written.
struct CliRun {
    int exitCode = -1;
    nlohmann::json summary;
    QImage picture;
};

class CliMapTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FFolder.isValid()); }

    CliRun Map(const char* Document, QStringList Options)
    {
        // Within one test every run writes to this same name, so in the failure loop a run that
        // left map.png behind would make the later cases see a picture.
        const QString out = FFolder.filePath(QStringLiteral("map.png"));
        QProcess cli;
        cli.setWorkingDirectory(FFolder.path());
        cli.start(QStringLiteral(TAVREL_CLI),
                  QStringList{QStringLiteral("map"), QStringLiteral(TAVREL_TEST_DATA "/") + QLatin1String(Document)}
                      + Options + QStringList{QStringLiteral("-o"), out});
        // A run that takes longer than 60 seconds fails the test but is still read, so the checks
        // go on with whatever exit code Qt reports.
        EXPECT_TRUE(cli.waitForFinished(60000));
        CliRun run;
        run.exitCode = cli.exitCode();
        // The trimmed output is parsed as one JSON document. Empty output leaves summary null, and
        // any later .at() on it throws, which fails the test.
        const QByteArray line = cli.readAllStandardOutput().trimmed();
        if (!line.isEmpty())
            run.summary = nlohmann::json::parse(line.toStdString());
        // QImage gives a null image when the file does not exist or cannot be decoded.
        run.picture = QImage(out);
        return run;
    }

    QTemporaryDir FFolder;
};

TEST_F(CliMapTest, LargestRealReportGivesItsSixtyAreasInDrawingOrder)
{
    const CliRun run = Map("20260728163148_20260728162718_VXSE5k_1.json", {});
    ASSERT_EQ(run.exitCode, 0);
    const auto& marks = run.summary.at("marks");
    ASSERT_EQ(marks.size(), 60u);
    // Drawing order here means imageIndex never decreases from one mark to the next; equal
    // neighbours are allowed.
    for (std::size_t i = 1; i < marks.size(); ++i)
        EXPECT_LE(marks[i - 1].at("imageIndex").get<int>(), marks[i].at("imageIndex").get<int>()) << i;
    EXPECT_EQ(marks.back().at("caption"), "熊本県熊本");
    EXPECT_EQ(marks.back().at("imageIndex"), 9);
    // "+32.6+130.7-10000/" from the hypocentre.
    EXPECT_EQ(run.summary.at("epicenter"), nlohmann::json::array({621, 1229}));
    const auto roi = run.summary.at("roi").get<std::vector<int>>();
    ASSERT_EQ(roi.size(), 4u);
    // roi is read as left, top, right, bottom, so the cropped picture is roi[2] - roi[0] wide and
    // roi[3] - roi[1] high.
    EXPECT_EQ(run.picture.size(), QSize(roi[2] - roi[0], roi[3] - roi[1]));
    EXPECT_EQ(run.summary.at("labelPosition"), 1);
}

TEST_F(CliMapTest, EpicentreOptionAndWholeImage)
{
    const CliRun run = Map("20260728163148_20260728162718_VXSE5k_1.json",
                           {QStringLiteral("--epicenter"), QStringLiteral("135.57,35.7"), QStringLiteral("--crop"),
                            QStringLiteral("full")});
    ASSERT_EQ(run.exitCode, 0);
    // With --crop full the picture is the whole 1920 by 1940 map, so the epicentre given by option
    // is in whole-image coordinates.
    EXPECT_EQ(run.summary.at("epicenter"), nlohmann::json::array({960, 968}));
    EXPECT_EQ(run.picture.size(), QSize(1920, 1940));
}

TEST_F(CliMapTest, AreasAsTheIntensityTreeListsThem)
{
    const CliRun run = Map("intensity_tree_edges.json", {});
    ASSERT_EQ(run.exitCode, 0);
    // Unnamed prefectures and areas are left out, an area without "MaxInt" has no picture (-1),
    // and an "Area" that is not an array ends the walk, as it ends the tree.
    const nlohmann::json expected = nlohmann::json::array({
        {{"caption", "石狩地方南部"}, {"imageIndex", -1}, {"dispXY", {1372, 324}}},
        {{"caption", "どこでもない"}, {"imageIndex", 0}, {"dispXY", {0, 0}}},
        {{"caption", "石狩地方北部"}, {"imageIndex", 6}, {"dispXY", {1373, 270}}},
    });
    EXPECT_EQ(run.summary.at("marks"), expected);
    // The mark placed at {0, 0} is expected to pull the crop's left and top edges to the origin.
    EXPECT_EQ(run.summary.at("roi").at(0), 0);
    EXPECT_EQ(run.summary.at("roi").at(1), 0);
}

TEST_F(CliMapTest, NothingToDrawAndBadArgumentsFail)
{
    // Documents are relative to the test data folder. The expected code is 1 when the input gives
    // nothing to draw or is not JSON, and 2 for a missing file or a malformed option.
    const struct {
        const char* name;
        const char* document;
        QStringList options;
        int exitCode;
    } cases[] = {
        {"no areas, no hypocentre", "20260728203023_20260728162718_VXSE61_0.json",
         {QStringLiteral("--epicenter"), QStringLiteral("0,0")}, 1},
        {"not JSON", "../intensitymap/CMakeLists.txt", {}, 1},
        {"missing file", "no-such-file.json", {}, 2},
        {"bad crop", "20260728163148_20260728162718_VXSE5k_1.json", {QStringLiteral("--crop"), QStringLiteral("x")}, 2},
        {"bad epicentre", "20260728163148_20260728162718_VXSE5k_1.json",
         {QStringLiteral("--epicenter"), QStringLiteral("135")}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Map(c.document, c.options);
        EXPECT_EQ(run.exitCode, c.exitCode);
        // No failing run may write a picture.
        EXPECT_TRUE(run.picture.isNull());
    }
}

}  // namespace
