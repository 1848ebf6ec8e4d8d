/*
 * Tests IniStore, the settings store. Parse builds sections and keys from bytes, matching names
 * without regard to case; ReadString and WriteString work on them; ToBytes writes them out with a
 * byte-order mark and CRLF line ends. Load and UpdateFile tie that store to a file on disk, and
 * both report failure by throwing std::runtime_error.
 */
#include "app/inistore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

IniStore Parsed(const char* Text)
{
    IniStore store;
    store.Parse(QByteArray(Text));
    return store;
}

TEST(IniStoreRead, LineRules)
{
    // The leading byte-order mark is skipped. Lost sits before any section and is dropped.
    // Brackets, keys and values are trimmed. Only the first = splits a line, so Formula keeps a=b,
    // and Flag with no = gets an empty value. A bare CR ends a line. [form] reopens Form, so
    // MainTop joins it and mainleft replaces 0x64 with 12 while the key keeps its first spelling.
    const IniStore store = Parsed(
        "\xEF\xBB\xBF"
        "Lost=before any section\r\n"
        "  [Form]  \r\n"
        "; a comment\r\n"
        "\r\n"
        "  MainLeft = 0x64  \n"
        "Formula=a=b\r"
        "Flag\r\n"
        "[Other]\r\n"
        "Key=one\r\n"
        "[form]\r\n"
        "MainTop=7\r\n"
        "mainleft=12\r\n");
    EXPECT_EQ(store.Sections(), (QStringList{QStringLiteral("Form"), QStringLiteral("Other")}));
    EXPECT_EQ(store.Keys(QStringLiteral("FORM")),
              (QStringList{QStringLiteral("MainLeft"), QStringLiteral("Formula"), QStringLiteral("Flag"),
                           QStringLiteral("MainTop")}));
    const QString none = QStringLiteral("<none>");
    EXPECT_EQ(store.ReadString(QStringLiteral("form"), QStringLiteral("MAINLEFT"), none), QStringLiteral("12"));
    EXPECT_EQ(store.ReadString(QStringLiteral("Form"), QStringLiteral("Formula"), none), QStringLiteral("a=b"));
    // An empty value is returned as empty, not as the default; only an absent key or section gives
    // the default.
    EXPECT_EQ(store.ReadString(QStringLiteral("Form"), QStringLiteral("Flag"), none), QString());
    EXPECT_EQ(store.ReadString(QStringLiteral("Form"), QStringLiteral("Lost"), none), none);
    EXPECT_EQ(store.ReadString(QStringLiteral("Missing"), QStringLiteral("Key"), none), none);
}

TEST(IniStoreWrite, UsesBomCrLfAndKeepsOrder)
{
    // Writes keep the first spelling of the names, so a/Y updates y. A new key goes to the end of
    // its section and a new section to the end of the file, and every section is followed by a
    // blank line.
    IniStore store = Parsed("[B]\nz=1\n[A]\ny=\xE6\x9D\xB1\n");
    store.WriteString(QStringLiteral("a"), QStringLiteral("Y"), QStringLiteral("2"));
    store.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("3"));
    store.WriteString(QStringLiteral("C"), QStringLiteral("w"), QString());
    EXPECT_EQ(store.ToBytes(), QByteArray("\xEF\xBB\xBF[B]\r\nz=1\r\n\r\n[A]\r\ny=2\r\nx=3\r\n\r\n[C]\r\nw=\r\n\r\n"));

    const IniStore utf8 = Parsed("[A]\nname=\xE6\x9D\xB1\xE4\xBA\xAC\n");
    EXPECT_EQ(utf8.ReadString(QStringLiteral("A"), QStringLiteral("name"), QString()), QStringLiteral(u"東京"));
    // Non-ASCII bytes are read as UTF-8 and written back unchanged.
    EXPECT_TRUE(utf8.ToBytes().contains("name=\xE6\x9D\xB1\xE4\xBA\xAC\r\n"));
}

TEST(IniStoreFile, MissingFileIsEmptyUnreadableThrows)
{
    QTemporaryDir dir;
    IniStore missing(dir.filePath(QStringLiteral("none.ini")));
    // A file that does not exist loads as an empty store without throwing.
    EXPECT_NO_THROW(missing.Load());
    EXPECT_TRUE(missing.Sections().isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    IniStore folder(dir.filePath(QStringLiteral("folder.ini")));
    // A folder under the file's name cannot be read, so Load throws.
    EXPECT_THROW(folder.Load(), std::runtime_error);
}

// Loading decodes the file once itself: what it reads must be what Parse reads from the same
// bytes, byte-order marks included.
TEST(IniStoreFile, LoadReadsAFileAsParseReadsItsBytes)
{
    // The second case has two marks and a last line with no line end. The third uses only bare
    // CRs.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF[Form]\r\nMainLeft=5\r\n"},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[Form]\r\nMainLeft=5\r\n[B]\r\nk=v"},
        {"no mark, Japanese, CR line ends", "[\xE6\x9D\xB1]\rname=\xE4\xBA\xAC\r"},
    };
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.bytes);
        }
        IniStore loaded(name);
        loaded.Load();
        IniStore parsed;
        parsed.Parse(c.bytes);
        EXPECT_EQ(loaded.ToBytes(), parsed.ToBytes());
        EXPECT_FALSE(loaded.Sections().isEmpty());
    }
}

TEST(IniStoreFile, UpdateReplacesWholeFileOrLeavesItAlone)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.ini"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old line is longer than the new one, so any tail left over from an overwrite in
        // place would show in the comparison below.
        old.write("[Old]\r\nk=a much longer line than the new content will be\r\n");
    }
    IniStore store(name);
    store.Load();
    store.WriteString(QStringLiteral("Old"), QStringLiteral("k"), QStringLiteral("v"));
    store.UpdateFile();
    QFile written(name);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("\xEF\xBB\xBF[Old]\r\nk=v\r\n\r\n"));
    // t.ini is the only file left, so no temporary file remains beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("t.ini")}) << "no temporary left";

    IniStore nowhere(dir.filePath(QStringLiteral("no/such/folder/t.ini")));
    // When the target folder does not exist, UpdateFile throws.
    EXPECT_THROW(nowhere.UpdateFile(), std::runtime_error);
}

}  // namespace
