/*
 * Tests the log writer. Each WriteLog call appends one line made of a time stamp, the name, "-"
 * and the message, ended by CR LF, with control characters escaped and overlong lines cut with a
 * mark. The fixture points the app folder at a temporary folder so LogFilePath lands there.
 * TearDown resets the folder and the size limit, since both are process-wide. Further tests cover
 * two threads writing at once, a full log set aside as one older generation with a ".1" suffix,
 * and a folder that cannot be written.
 */
#include "core/folder.h"
#include "core/log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <thread>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetAppFolder(dir.path());
    }
    void TearDown() override
    {
        SetAppFolder({});
        SetLogSizeLimit(DefaultLogSizeLimit);
    }

    // Gives an empty array when no log file exists yet.
    QByteArray LogBytes() const
    {
        QFile file(LogFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(LogTest, LineHasTimeNameAndMessageEndedByCrLf)
{
    WriteLog(QStringLiteral("TJMAAccess.GetEqList"), QStringLiteral("接続 - エラー: x"));
    const QString text = QString::fromUtf8(LogBytes());
    // The time stamp plus the ":" after it is 20 characters, the width the later tests skip.
    const QRegularExpression line(QStringLiteral(
        "^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}:TJMAAccess\\.GetEqList-接続 - エラー: x\r\n$"));
    EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

TEST_F(LogTest, FileStartsWithTheDateAndHasNoByteOrderMark)
{
    WriteLog(QStringLiteral("Tavrel"), QStringLiteral("Start"));
    const QByteArray bytes = LogBytes();
    ASSERT_GE(bytes.size(), 4);
    // A byte order mark would start with a non-digit byte, so a digit in the first place rules one
    // out.
    EXPECT_TRUE(QChar::fromLatin1(bytes[0]).isDigit());
}

TEST_F(LogTest, EmptyMessageEndsWithDashAndRunsAppend)
{
    WriteLog(QStringLiteral("A"), QString());
    WriteLog(QStringLiteral("B"), QStringLiteral("second"));
    const QList<QByteArray> lines = LogBytes().split('\n');
    // Two lines end in '\n', so the split gives three pieces, the last one empty. This also shows
    // that the second call appended to the file instead of replacing it.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(":A-\r"));
    EXPECT_TRUE(lines[1].endsWith(":B-second\r"));
    EXPECT_TRUE(lines[2].isEmpty());
}

TEST_F(LogTest, TwoThreadsLeaveWholeLines)
{
    // Enough lines per thread for the two writers to overlap many times.
    constexpr int perThread = 10000;
    const auto writer = [](QString name) {
        for (int i = 0; i < perThread; ++i)
            WriteLog(name, QStringLiteral("message number %1 with some padding text").arg(i));
    };
    std::thread feed(writer, QStringLiteral("TJMAAccess.Execute"));
    std::thread window(writer, QStringLiteral("TMainForm.Timer1Timer"));
    feed.join();
    window.join();

    const QList<QByteArray> lines = LogBytes().split('\n');
    // No line may be lost or broken: 20 000 lines plus the empty piece after the last newline.
    ASSERT_EQ(lines.size(), 2 * perThread + 1);
    const QRegularExpression whole(QStringLiteral(
        "^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}:(TJMAAccess\\.Execute|TMainForm\\.Timer1Timer)"
        "-message number \\d+ with some padding text\r$"));
    int bad = 0;
    for (int i = 0; i < 2 * perThread; ++i)
        bad += whole.match(QString::fromUtf8(lines[i])).hasMatch() ? 0 : 1;
    EXPECT_EQ(bad, 0);
}

TEST_F(LogTest, ControlCharactersAreEscapedSoThatOneCallIsOneLine)
{
    const struct {
        const char* what;
        QString name;
        QString msg;
        QString written;  // the line after the time stamp and ":", without CR LF
    } cases[] = {
        {"CR LF forging a line", QStringLiteral("TJMAAccess.GetDetails"),
         QStringLiteral("x.json\r\n2099/01/01 00:00:00:Tavrel-Terminate"),
         QStringLiteral("TJMAAccess.GetDetails-x.json\\r\\n2099/01/01 00:00:00:Tavrel-Terminate")},
        {"control characters in the name", QStringLiteral("a\tb\rc"), QStringLiteral("m"),
         QStringLiteral("a\\tb\\rc-m")},
        {"NUL, escape and DEL", QStringLiteral("N"), QString(QChar(0)) + QStringLiteral("\x1b[2J\x7f"),
         QStringLiteral("N-\\x00\\x1B[2J\\x7F")},
        {"next line and the Unicode separators", QStringLiteral("N"), QStringLiteral(u"a\u0085b\u2028c\u2029d"),
         QStringLiteral("N-a\\x85b\\u2028c\\u2029d")},
        {"Japanese and backslashes stay as they are", QStringLiteral("N"), QStringLiteral(u"震度\\n 5+"),
         QStringLiteral(u"N-震度\\n 5+")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty log, so the one line it writes can be checked alone.
        QFile::remove(LogFilePath());
        WriteLog(c.name, c.msg);
        const QByteArray bytes = LogBytes();
        EXPECT_EQ(bytes.count('\n'), 1);
        EXPECT_EQ(bytes.count('\r'), 1);
        EXPECT_EQ(QString::fromUtf8(bytes).mid(20), c.written + QStringLiteral("\r\n"));
    }
}

// However long the text, a line holds at most MaxLogLineLength characters: the start of what
// it would have said, never half an escape or half a surrogate pair, and a mark that it was cut.
TEST_F(LogTest, LongLinesAreCutWithAMark)
{
    const qsizetype head = 20;  // "yyyy/mm/dd hh:nn:ss:"
    // Worked number: 20 for the time stamp, 1 for the name "N" and 1 for "-", so a message of
    // MaxLogLineLength - 22 characters fills the line exactly.
    const qsizetype fits = MaxLogLineLength - head - 2;  // a message after the name "N" and "-"
    const QString a = QString(fits, u'a');
    // Each emoji is a surrogate pair of two UTF-16 units, so this text is twice MaxLogLineLength
    // units long.
    const QString smiles = QString(QStringLiteral(u"😀")).repeated(MaxLogLineLength);
    const struct {
        const char* what;
        QString name;
        QString msg;
        QString written;  // "Name-Msg" as an uncut line has it
        bool cut;
        qsizetype from;  // where the written text turns into pieces of this size, which stay whole
        qsizetype piece;
    } cases[] = {
        {"exactly the longest line", QStringLiteral("N"), a, QStringLiteral("N-") + a, false, 0, 1},
        {"one character more", QStringLiteral("N"), a + u'b', QStringLiteral("N-") + a + u'b', true, 0, 1},
        {"a header of 200 000 characters", QStringLiteral("N"), QString(200000, u'x'),
         QStringLiteral("N-") + QString(200000, u'x'), true, 0, 1},
        {"escapes across the cut", QStringLiteral("NN"), a.first(fits - 60) + QString(40, QChar(1)),
         QStringLiteral("NN-") + a.first(fits - 60) + QStringLiteral("\\x01").repeated(40), true, fits - 57, 4},
        {"surrogate pairs across the cut", QStringLiteral("NN"), smiles, QStringLiteral("NN-") + smiles, true, 3, 2},
        {"a long name", QString(5000, u'n'), QStringLiteral("m"), QString(5000, u'n') + QStringLiteral("-m"), true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(LogFilePath());
        WriteLog(c.name, c.msg);
        const QByteArray bytes = LogBytes();
        ASSERT_EQ(bytes.count('\n'), 1);
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        const QString line = QString::fromUtf8(bytes.chopped(2));
        EXPECT_LE(line.size(), MaxLogLineLength);
        // The count is of name, "-" and message before escaping; for the long-name case that is
        // 5000 + 1 + 1 = 5002.
        const QString mark = QStringLiteral("… [cut from %1 characters]").arg(c.name.size() + 1 + c.msg.size());
        if (!c.cut) {
            EXPECT_EQ(line.mid(head), c.written);
            continue;
        }
        ASSERT_TRUE(line.endsWith(mark)) << line.right(60).toStdString();
        const QString kept = line.mid(head).chopped(mark.size());
        EXPECT_TRUE(c.written.startsWith(kept));
        // In the escapes case, the pieces start after "NN-" and fits - 60 letters, at fits - 57,
        // and each \x01 takes four characters. In the smiles case they start at 3 and take two
        // units each. Either way, kept minus from must be a whole number of pieces.
        EXPECT_EQ((kept.size() - c.from) % c.piece, 0) << "a piece was split";
        // The kept text must reach within three characters of the limit, the most that leaving out
        // one whole four-character escape can cost.
        EXPECT_GT(head + kept.size() + mark.size(), MaxLogLineLength - 4) << "cut shorter than the longest line";
    }
}

// The limit is shortened; the program keeps DefaultLogSizeLimit.
TEST_F(LogTest, FullLogIsSetAsideKeepingOneOlderGeneration)
{
    constexpr qint64 limit = 1000;
    SetLogSizeLimit(limit);
    int next = 0;
    const auto write = [&next](int Count) {
        for (int i = 0; i < Count; ++i, ++next)
            WriteLog(QStringLiteral("Not Found!"), QStringLiteral("area %1").arg(next, 4, 10, QLatin1Char('0')));
    };
    const auto area = [](int N) { return QStringLiteral("area %1\r\n").arg(N, 4, 10, QLatin1Char('0')).toUtf8(); };
    const auto older = [this] {
        QFile file(LogFilePath() + QStringLiteral(".1"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Worked number: a line is 20 characters of time stamp plus the 22 bytes of "Not Found!-area
    // 0000" and CR LF, 42 in all. That gives 1000 / 42 = 23 lines before the next one would pass
    // the limit.
    const int perFile = static_cast<int>(limit / (20 + QByteArray("Not Found!-area 0000\r\n").size()));

    write(perFile);
    EXPECT_FALSE(QFile::exists(LogFilePath() + QStringLiteral(".1"))) << "set aside before it was full";
    EXPECT_EQ(LogBytes().count('\n'), perFile);

    // The 24th line would pass the limit, so the full log becomes .1 and this line starts a new
    // file.
    write(1);
    EXPECT_EQ(older().count('\n'), perFile);
    EXPECT_TRUE(older().endsWith(area(perFile - 1)));
    EXPECT_EQ(LogBytes().count('\n'), 1);
    EXPECT_TRUE(LogBytes().endsWith(area(perFile)));

    // A second full round replaces .1 with the previous log, so area 0000 is gone.
    write(perFile);
    EXPECT_LE(older().size(), limit);
    EXPECT_TRUE(older().contains(area(perFile))) << "the older generation was not replaced";
    EXPECT_FALSE(older().contains(area(0)));
    EXPECT_TRUE(LogBytes().endsWith(area(2 * perFile)));
    // Only the current log and a single .1 file; no further generations are kept.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// A folder where the older generation goes makes setting the log aside fail.
TEST_F(LogTest, FullLogThatCannotBeSetAsideKeepsEveryLine)
{
    // A folder with the older generation's name stands where the full log would be moved.
    ASSERT_TRUE(QDir().mkpath(LogFilePath() + QStringLiteral(".1/kept")));
    SetLogSizeLimit(100);
    for (int i = 0; i < 10; ++i)
        WriteLog(QStringLiteral("Not Found!"), QStringLiteral("area %1").arg(i));
    const QByteArray log = LogBytes();
    // All ten lines stay in the one file past the 100-byte limit, and the blocking folder is left
    // as it was.
    EXPECT_EQ(log.count('\n'), 10);
    EXPECT_TRUE(log.endsWith("area 9\r\n"));
    EXPECT_TRUE(QFileInfo(LogFilePath() + QStringLiteral(".1/kept")).isDir());
}

TEST(LogFailure, UnwritableFolderIsIgnored)
{
    // A folder that does not exist; the test passes as long as WriteLog returns.
    SetAppFolder(QStringLiteral("/nonexistent/folder/for/tavrel"));
    WriteLog(QStringLiteral("X"), QStringLiteral("y"));
    SetAppFolder({});
    SUCCEED();
}

}  // namespace
