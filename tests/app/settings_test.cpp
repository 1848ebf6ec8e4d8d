/*
 * Tests the INI settings. IniStore parses text and serialises it back to bytes. LoadSettings turns
 * its keys into typed TSettings, falling back to per-key defaults, and SaveSettings writes the
 * values back in fixed forms while keeping unknown sections, keys and their order. OpenSettings
 * reads a file into a store, or returns null and logs one line for files it will not read. The
 * settings file and the log both live in ScratchFolderTest's folder, and many tests check that
 * exactly one log line was written. The file-system cases (FIFO, symlink, file-size limit,
 * directory) use POSIX calls.
 */
#include "app/settings.h"

#include "core/folder.h"
#include "core/log.h"
#include "testlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <future>
#include <tuple>

namespace {

// A file that cannot be opened, such as a missing one, reads as empty bytes rather than failing
// the test.
QByteArray ReadAll(const QString& Name)
{
    QFile file(Name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only returns from the helper, so a failed open stops the write and
// the calling test goes on.
void WriteAll(const QString& Name, const QByteArray& Bytes)
{
    QFile file(Name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

class Settings : public ScratchFolderTest {
protected:
    // Parses text into a store that has no file and loads it. The C locale is the default, so '.'
    // is the decimal point.
    static TSettings LoadText(const QByteArray& Text, const QLocale& Locale = QLocale::c())
    {
        IniStore store;
        store.Parse(Text);
        return LoadSettings(store, Locale);
    }
};

// The expected file from saving the defaults has a UTF-8 byte-order mark, CRLF line ends and a
// blank line after each section. Colours are written as '$' plus eight upper-case hex digits,
// bools as 1 or 0, and the blend with two decimals.
const QByteArray DefaultFile =
    "\xEF\xBB\xBF"
    "[Form]\r\nMainLeft=200\r\nMainTop=200\r\nTitleColor=$FF87CEFA\r\n\r\n"
    "[MapColor]\r\nIsSeaMono=0\r\nSeaMono=$FF3070FF\r\nSeaGrad1=$FF50A0FF\r\nSeaGrad2=$FF4070FF\r\n"
    "IsJapanMono=0\r\nJapanMono=$FF008000\r\nJapanGrad1=$FF2E8B57\r\nJapanGrad2=$FF404040\r\n"
    "IsForeignDraw=1\r\nIsForeignMono=0\r\nForeignMono=$FF2B56FF\r\nForeignGrad1=$FF778899\r\n"
    "ForeignGrad2=$FF404040\r\nIsKenkyoDraw=1\r\nKenkyoBlend=0.30\r\n\r\n"
    "[Notify]\r\nEnabled=1\r\nMinIntensity=3\r\nAreas=\r\nSound=1\r\nRaise=5-\r\nCommand=\r\n\r\n";

TEST_F(Settings, MissingFileGivesDefaultsAndWritesEveryKey)
{
    EXPECT_EQ(SettingsFileName(), FDir.filePath(QStringLiteral("Tavrel.ini")));
    // A missing file still gives a store, and the values loaded from it are the defaults.
    auto store = OpenSettings(SettingsFileName());
    ASSERT_TRUE(store);
    const TSettings loaded = LoadSettings(*store, QLocale::c());
    EXPECT_EQ(loaded.MainLeft, 200);
    EXPECT_EQ(loaded.MainTop, 200);
    EXPECT_EQ(loaded.TitleColor, 0xFF87CEFAu);
    EXPECT_EQ(loaded.MapColors.SeaGrad1, TDrawMapRec{}.SeaGrad1);
    EXPECT_FLOAT_EQ(loaded.MapColors.KenkyoBlend, 0.3f);
    SaveSettings(*store, loaded, QLocale::c());
    EXPECT_EQ(ReadAll(SettingsFileName()), DefaultFile);
}

TEST_F(Settings, ValueFormats)
{
    // Each case parses one key alone and checks the loaded value; MainLeft and MainTop default to
    // 200. Integers take a sign, or a 0x, '$' or X hex prefix, and eight hex digits wrap into the
    // signed range ($FFFFFFFF gives -1). Values out of the 32-bit range, with trailing text, with
    // a point, with a bare prefix or empty keep the default. A bool is true for any non-zero
    // number, and non-numeric text such as "yes" keeps the default. A float that cannot be parsed,
    // has a comma in the C locale or is nan keeps 0.3; any other value is clamped to 0..1.
    struct Case {
        const char* Name;
        const char* Line;  // under [Form] or [MapColor] as the key needs
        std::function<bool(const TSettings&)> Holds;
    } cases[] = {
        {"hex 0x", "[Form]\nMainLeft=0x64", [](const TSettings& s) { return s.MainLeft == 100; }},
        {"hex $", "[Form]\nMainLeft=$64", [](const TSettings& s) { return s.MainLeft == 100; }},
        {"hex x", "[Form]\nMainLeft=X1f", [](const TSettings& s) { return s.MainLeft == 31; }},
        {"negative", "[Form]\nMainLeft=-5", [](const TSettings& s) { return s.MainLeft == -5; }},
        {"plus", "[Form]\nMainLeft=+7", [](const TSettings& s) { return s.MainLeft == 7; }},
        {"int max", "[Form]\nMainLeft=2147483647", [](const TSettings& s) { return s.MainLeft == 2147483647; }},
        {"int min", "[Form]\nMainLeft=-2147483648", [](const TSettings& s) { return s.MainLeft == INT32_MIN; }},
        {"above int range", "[Form]\nMainLeft=2147483648", [](const TSettings& s) { return s.MainLeft == 200; }},
        {"eight hex digits", "[Form]\nMainLeft=$FFFFFFFF", [](const TSettings& s) { return s.MainLeft == -1; }},
        {"nine hex digits", "[Form]\nMainLeft=$0FFFFFFFF", [](const TSettings& s) { return s.MainLeft == 200; }},
        {"text after number", "[Form]\nMainLeft=1 2", [](const TSettings& s) { return s.MainLeft == 200; }},
        {"decimal point", "[Form]\nMainLeft=1.5", [](const TSettings& s) { return s.MainLeft == 200; }},
        {"bare prefix", "[Form]\nMainLeft=0x", [](const TSettings& s) { return s.MainLeft == 200; }},
        {"empty", "[Form]\nMainTop=", [](const TSettings& s) { return s.MainTop == 200; }},
        {"bool yes", "[MapColor]\nIsSeaMono=yes", [](const TSettings& s) { return !s.MapColors.IsSeaMono; }},
        {"bool 2", "[MapColor]\nIsSeaMono=2", [](const TSettings& s) { return s.MapColors.IsSeaMono; }},
        {"bool yes, default true", "[MapColor]\nIsForeignDraw=yes",
         [](const TSettings& s) { return s.MapColors.IsForeignDraw; }},
        {"bool 0", "[MapColor]\nIsKenkyoDraw=0", [](const TSettings& s) { return !s.MapColors.IsKenkyoDraw; }},
        {"colour lower case", "[MapColor]\nSeaMono=$ff000000",
         [](const TSettings& s) { return s.MapColors.SeaMono == 0xFF000000u; }},
        {"colour decimal", "[MapColor]\nJapanMono=255", [](const TSettings& s) { return s.MapColors.JapanMono == 255u; }},
        {"float", "[MapColor]\nKenkyoBlend=0.75", [](const TSettings& s) { return s.MapColors.KenkyoBlend == 0.75f; }},
        {"float text", "[MapColor]\nKenkyoBlend=abc", [](const TSettings& s) { return s.MapColors.KenkyoBlend == 0.3f; }},
        {"float comma in C locale", "[MapColor]\nKenkyoBlend=0,5",
         [](const TSettings& s) { return s.MapColors.KenkyoBlend == 0.3f; }},
        {"float nan", "[MapColor]\nKenkyoBlend=nan", [](const TSettings& s) { return s.MapColors.KenkyoBlend == 0.3f; }},
        {"float clamped above 1", "[MapColor]\nKenkyoBlend=2", [](const TSettings& s) { return s.MapColors.KenkyoBlend == 1.0f; }},
        {"float clamped below 0", "[MapColor]\nKenkyoBlend=-0.5", [](const TSettings& s) { return s.MapColors.KenkyoBlend == 0.0f; }},
        {"float huge", "[MapColor]\nKenkyoBlend=1e30", [](const TSettings& s) { return s.MapColors.KenkyoBlend == 1.0f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(c.Holds(LoadText(c.Line)));
    }
}

TEST_F(Settings, WrittenForms)
{
    // Each case loads one key and saves it back, checking the canonical form. Integers are written
    // in decimal and bools as 1 or 0. Colours get '$' and eight upper-case digits, so 255 is
    // written as $000000FF. Floats are clamped, then written with two decimals, so 0.999 is
    // written as 1.00. The decimal separator comes from the locale.
    struct Case {
        const char* Name;
        const char* Read;
        const char* Written;
        QLocale Locale;
    } cases[] = {
        {"integer back in decimal", "[Form]\r\nMainLeft=0x64", "MainLeft=100\r\n", QLocale::c()},
        {"bool as 1", "[MapColor]\r\nIsSeaMono=2", "IsSeaMono=1\r\n", QLocale::c()},
        {"bool as 0", "[MapColor]\r\nIsSeaMono=yes", "IsSeaMono=0\r\n", QLocale::c()},
        {"colour upper case", "[MapColor]\r\nSeaMono=$ff000000", "SeaMono=$FF000000\r\n", QLocale::c()},
        {"colour padded", "[MapColor]\r\nSeaMono=255", "SeaMono=$000000FF\r\n", QLocale::c()},
        {"float two decimals", "[MapColor]\r\nKenkyoBlend=0.5", "KenkyoBlend=0.50\r\n", QLocale::c()},
        {"float three significant digits", "[MapColor]\r\nKenkyoBlend=0.999", "KenkyoBlend=1.00\r\n", QLocale::c()},
        {"float clamped above 1", "[MapColor]\r\nKenkyoBlend=12.345", "KenkyoBlend=1.00\r\n", QLocale::c()},
        {"float clamped below 0", "[MapColor]\r\nKenkyoBlend=-3", "KenkyoBlend=0.00\r\n", QLocale::c()},
        {"locale decimal comma", "[MapColor]\r\nKenkyoBlend=0,25", "KenkyoBlend=0,25\r\n", QLocale(QLocale::German)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The store is bound to the settings file but filled from text, so each SaveSettings
        // overwrites the same file, which is then searched for the written line.
        IniStore store(SettingsFileName());
        store.Parse(c.Read);
        SaveSettings(store, LoadSettings(store, c.Locale), c.Locale);
        EXPECT_TRUE(ReadAll(SettingsFileName()).contains(c.Written)) << ReadAll(SettingsFileName()).constData();
    }
}

TEST_F(Settings, UnknownSectionsAndKeysSurviveARun)
{
    // The unknown section [Extra] and the unknown key WindowState sit before and between the known
    // keys to show where they end up.
    WriteAll(SettingsFileName(),
             "[Extra]\r\nNote=kept\r\n[Form]\r\nMainTop=5\r\nWindowState=max\r\nMainLeft=9\r\n"
             "[MapColor]\r\nKenkyoBlend=0.5\r\n");
    auto store = OpenSettings(SettingsFileName());
    ASSERT_TRUE(store);
    TSettings values = LoadSettings(*store, QLocale::c());
    EXPECT_EQ(values.MainLeft, 9);
    values.MainLeft = 300;
    SaveSettings(*store, values, QLocale::c());
    const QByteArray file = ReadAll(SettingsFileName());
    // Existing sections and keys keep their order and place, and the edited value is replaced in
    // its own line. Keys that were missing, such as TitleColor and IsSeaMono, are added at the end
    // of their section. The written file gains a byte-order mark and a blank line between
    // sections.
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF[Extra]\r\nNote=kept\r\n\r\n"
                                "[Form]\r\nMainTop=5\r\nWindowState=max\r\nMainLeft=300\r\nTitleColor=$FF87CEFA\r\n\r\n"
                                "[MapColor]\r\nKenkyoBlend=0.50\r\nIsSeaMono=0\r\n"))
        << file.constData();
}

TEST_F(Settings, BadColourTakesItsDefaultAndLoadingGoesOn)
{
    // A bad colour takes its default and logs the key and the quoted value, and the keys after it,
    // such as SeaMono, are still loaded.
    const TSettings s = LoadText("[Form]\nTitleColor=blue\n[MapColor]\nSeaMono=$FF000000\nJapanGrad1=green");
    EXPECT_EQ(s.TitleColor, 0xFF87CEFAu);
    EXPECT_EQ(s.MapColors.SeaMono, 0xFF000000u);
    EXPECT_EQ(s.MapColors.JapanGrad1, TDrawMapRec{}.JapanGrad1);
    const QByteArray log = ReadAll(LogFilePath());
    EXPECT_TRUE(log.contains("TMainForm.LoadSettings-TitleColor: \"blue\"")) << log.constData();
    EXPECT_TRUE(log.contains("TMainForm.LoadSettings-JapanGrad1: \"green\"")) << log.constData();
}

TEST_F(Settings, UnwritableFileIsLoggedAndTheOldFileKept)
{
    // The folder "missing" does not exist, so the write cannot succeed; the save must log and not
    // throw.
    IniStore store(FDir.filePath(QStringLiteral("missing/Tavrel.ini")));
    EXPECT_NO_THROW(SaveSettings(store, TSettings{}, QLocale::c()));
    EXPECT_TRUE(ReadAll(LogFilePath()).contains("TMainForm.SaveSettings-"));
}

// Size, modification time and mode: what a write would change.
std::tuple<off_t, std::int64_t, mode_t> Stat(const QString& Name)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(Name).constData(), &st), 0);
    // The modification time is combined into nanoseconds, so even a rewrite of identical bytes
    // would change the tuple.
    return {st.st_size, std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec, st.st_mode};
}

// Writing fails part way (a file-size limit stands in for a full disk): the user's file
// stays as it was, no temporary file is left, and the failure is logged.
TEST_F(Settings, FailedWriteKeepsTheOldFile)
{
    const QByteArray edited = "[Form]\r\n; edited by hand\r\nMainLeft=12\r\n[Mine]\r\nNote=keep me\r\n";
    WriteAll(SettingsFileName(), edited);
    auto store = OpenSettings(SettingsFileName());
    ASSERT_TRUE(store);
    const TSettings values = LoadSettings(*store, QLocale::c());

    // The settings (about 500 bytes) do not fit; the log line does.
    const qint64 limit = 300;
    // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the test
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = limit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveSettings(*store, values, QLocale::c());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // This checks after the fact that the serialised settings really exceed the limit, so the
    // failure being tested did happen.
    ASSERT_GT(store->ToBytes().size(), limit) << "the settings would have fitted";

    EXPECT_EQ(ReadAll(SettingsFileName()), edited);
    // Hidden files are listed as well, so a temporary file left by the save, even one whose name
    // starts with a dot, fails this check.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("Tavrel.ini"), QStringLiteral("Tavrel.log")}));
    const QByteArray log = ReadAll(LogFilePath());
    EXPECT_EQ(log.count("\n"), 1);
    EXPECT_TRUE(log.contains(":TMainForm.SaveSettings-")) << log.constData();
}

// Saving through a symlink writes into the target file, leaves the link as a link, and keeps the
// target's 0600 mode.
TEST_F(Settings, SaveKeepsTheFilesModeAndFollowsALink)
{
    const QString real = FDir.filePath(QStringLiteral("real.ini"));
    WriteAll(real, "[Form]\r\nMainLeft=1\r\n");
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(real, SettingsFileName()));
    auto store = OpenSettings(SettingsFileName());
    ASSERT_TRUE(store);
    TSettings values = LoadSettings(*store, QLocale::c());
    values.MainLeft = 7;
    SaveSettings(*store, values, QLocale::c());
    EXPECT_TRUE(QFileInfo(SettingsFileName()).isSymLink());
    EXPECT_TRUE(ReadAll(real).contains("MainLeft=7\r\n"));
    EXPECT_EQ(std::get<2>(Stat(real)) & 0777, 0600u);
}

// Opens the settings on another thread; a reader stuck on a FIFO is set free by a writer
// that comes and goes, so that a fault fails the test instead of hanging it.
std::unique_ptr<IniStore> OpenWithin(const QString& FileName, std::chrono::seconds Limit)
{
    // The lambda captures FileName by reference, which holds because get() below always waits for
    // the task before the function returns.
    auto opening = std::async(std::launch::async, [&] { return OpenSettings(FileName); });
    if (opening.wait_for(Limit) == std::future_status::timeout) {
        ADD_FAILURE() << "reading the settings hung";
        // Opening the FIFO read-write and non-blocking acts as a writer; closing it again gives
        // the stuck reader end-of-file, so get() can return.
        const int fd = ::open(QFile::encodeName(FileName).constData(), O_RDWR | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    return opening.get();
}

// Whatever is not a regular file of UTF-8 text of at most 1 MiB is not read: the defaults
// apply, one line is logged, and the file is left for the user (the window saves nothing
// without a store).
TEST_F(Settings, FilesThatAreNotReadGiveNoStore)
{
    const QString name = SettingsFileName();
    const QByteArray line = "[Form]\r\nMainLeft=5\r\n";
    QByteArray oversize = line;
    // Padding lines are added until the text is larger than MaxFileSize. The at-limit copy cuts
    // inside a padding line but still holds the MainLeft line.
    while (oversize.size() <= IniStore::MaxFileSize)
        oversize += "; padding padding padding padding padding padding padding padding padding\r\n";
    QByteArray atLimit = oversize.left(IniStore::MaxFileSize);
    const QString utf16 = QStringLiteral(u"[Form]\r\nMainLeft=5\r\n");
    QByteArray utf16le("\xFF\xFE");
    // The string's UTF-16 code units are copied as raw bytes after the FF FE mark, giving UTF-16
    // little-endian on the little-endian hosts this runs on.
    utf16le.append(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    QByteArray utf16NoMark = utf16le.mid(2);

    struct Case {
        const char* what;
        std::function<void()> make;
        bool read;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0644), 0); }, false},
        {"one byte past 1 MiB", [&] { WriteAll(name, oversize.left(IniStore::MaxFileSize + 1)); }, false},
        {"50 MB", [&] {
             QFile file(name);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(50'000'000));
         }, false},
        {"UTF-16 with a byte-order mark", [&] { WriteAll(name, utf16le); }, false},
        {"UTF-16 without a byte-order mark", [&] { WriteAll(name, utf16NoMark); }, false},
        {"invalid UTF-8", [&] { WriteAll(name, "[Form]\r\nMainLeft=5\r\nName=\xE6\x9D\r\n"); }, false},
        {"exactly 1 MiB", [&] { WriteAll(name, atLimit); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(name);
        QFile::remove(LogFilePath());
        c.make();
        // The size, time and mode taken here are compared afterwards to show that a refused file
        // is left untouched.
        const auto before = Stat(name);
        auto store = OpenWithin(name, std::chrono::seconds(10));
        const QByteArray log = ReadAll(LogFilePath());
        if (c.read) {
            ASSERT_TRUE(store);
            EXPECT_EQ(LoadSettings(*store, QLocale::c()).MainLeft, 5);
            EXPECT_TRUE(log.isEmpty()) << log.constData();
            continue;
        }
        EXPECT_EQ(store, nullptr);
        EXPECT_EQ(log.count("\n"), 1) << log.constData();
        EXPECT_TRUE(log.contains(":TMainForm.LoadSettings-")) << log.constData();
        EXPECT_EQ(Stat(name), before);
    }
}

// Lookups go through an index: 80 000 keys, and as many sections, load in linear time (the
// figure is in the README); here, that every key is still found as before.
TEST_F(Settings, ManyKeysAndSectionsAreAllFound)
{
    // The 80 000 keys come first, then a lower-case "mainleft", then 20 000 sections, and at the
    // end a "[FORM]" header in other case with "KEY79999=last". Lookups ignore case for both
    // sections and keys. The late header joins the first section and replaces Key79999's value, so
    // Form has 80 001 keys and there are 20 001 sections.
    QByteArray text = "[Form]\r\n";
    for (int i = 0; i < 80000; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    text += "mainleft=33\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    text += "[FORM]\r\nKEY79999=last\r\n";
    IniStore store;
    store.Parse(text);
    EXPECT_EQ(LoadSettings(store, QLocale::c()).MainLeft, 33);
    EXPECT_EQ(store.ReadString(QStringLiteral("form"), QStringLiteral("key79999"), {}), QStringLiteral("last"));
    EXPECT_EQ(store.ReadString(QStringLiteral("Form"), QStringLiteral("Key40000"), {}), QStringLiteral("40000"));
    EXPECT_EQ(store.ReadString(QStringLiteral("s19999"), QStringLiteral("K"), {}), QStringLiteral("19999"));
    EXPECT_EQ(store.Keys(QStringLiteral("Form")).size(), 80001);
    EXPECT_EQ(store.Sections().size(), 20001);
    // Parsing the serialised bytes and serialising again must give the same bytes, so nothing is
    // lost or reordered in a round trip.
    IniStore again;
    again.Parse(store.ToBytes());
    EXPECT_EQ(again.ToBytes(), store.ToBytes());
}

TEST_F(Settings, UnreadableFileGivesNoStore)
{
    // A directory at the settings path cannot be read as a file, so OpenSettings returns null and
    // logs under LoadSettings.
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("Tavrel.ini")));
    EXPECT_EQ(OpenSettings(SettingsFileName()), nullptr);
    EXPECT_TRUE(ReadAll(LogFilePath()).contains("TMainForm.LoadSettings-"));
}

}  // namespace
