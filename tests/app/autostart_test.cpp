/*
 * Checks how the autostart entry is built and where it goes. DesktopExecArgument turns a path into
 * an Exec argument, and AutostartFilePath chooses the folder from XDG_CONFIG_HOME or HOME. The
 * write, query and remove calls run on a scratch folder: on success its log must stay empty, and
 * on failure the log must contain the failing call's tag.
 */
#include "app/autostart.h"
#include "app/appid.h"
#include "core/folder.h"
#include "testlog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(DesktopExecArgument, QuotesAndEscapesAsDesktopEntriesRequire)
{
    struct Case {
        const char* name;
        QString argument;
        QString expected;
    };
    // A path without spaces or reserved characters stays bare, and a blank forces quotes. Inside
    // quotes, $, " and the backslash get a backslash, and the desktop entry's string escaping
    // doubles that backslash again. For example, /a\b comes out as "/a\\\\b". A percent sign is
    // doubled because it would start a field code, and an empty argument becomes "" so it is not
    // lost.
    const Case cases[] = {
        {"plain path", QStringLiteral("/usr/bin/tavrel"), QStringLiteral("/usr/bin/tavrel")},
        {"blank", QStringLiteral("/home/u/My Apps/tavrel"), QStringLiteral("\"/home/u/My Apps/tavrel\"")},
        {"dollar and quote", QStringLiteral("/a$b\"c"), QStringLiteral("\"/a\\\\$b\\\\\"c\"")},
        {"backslash", QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\"")},
        {"per cent is a field code", QStringLiteral("/50%/tavrel"), QStringLiteral("/50%%/tavrel")},
        {"Japanese folder", QStringLiteral("/home/u/地震/tavrel"), QStringLiteral("/home/u/地震/tavrel")},
        {"empty", QString(), QStringLiteral("\"\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopExecArgument(c.argument), c.expected);
    }
}

TEST(Autostart, EntryLivesInTheUsersAutostartFolder)
{
    // With only HOME set the entry goes under HOME/.config. Once XDG_CONFIG_HOME is set, it wins.
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/u"));
    EXPECT_EQ(AutostartFilePath(env),
              QStringLiteral("/home/u/.config/autostart/") + QString::fromLatin1(AppId) + QStringLiteral(".desktop"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("/x/conf"));
    EXPECT_EQ(AutostartFilePath(env),
              QStringLiteral("/x/conf/autostart/") + QString::fromLatin1(AppId) + QStringLiteral(".desktop"));
}

class AutostartFileTest : public ScratchFolderTest {};

// The config and autostart folders do not exist yet, so the write must create them.
TEST_F(AutostartFileTest, WriteMakesTheFolderAndRemoveTakesTheEntryAway)
{
    const QString path = FDir.filePath(QStringLiteral("config/autostart/tavrel.desktop"));
    EXPECT_FALSE(AutostartEnabled(path));
    ASSERT_TRUE(WriteAutostartEntry(path, QStringLiteral("/opt/my apps/tavrel")));
    EXPECT_TRUE(AutostartEnabled(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/my apps/tavrel\"\n"));
    EXPECT_TRUE(text.contains("\nIcon=" + QByteArray(AppId) + "\n"));
    file.close();

    // Writing again replaces the Exec line, and the new path, which has no blank, stays unquoted.
    ASSERT_TRUE(WriteAutostartEntry(path, QStringLiteral("/usr/bin/tavrel")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("\nExec=/usr/bin/tavrel\n"));
    file.close();

    EXPECT_TRUE(RemoveAutostartEntry(path));
    EXPECT_FALSE(AutostartEnabled(path));
    // removing what is not there is no failure
    EXPECT_TRUE(RemoveAutostartEntry(path));
    // None of these successful calls writes a log line.
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(AutostartFileTest, FailuresAreLoggedAndReported)
{
    // a file where the autostart folder should be
    QFile blocker(FDir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder cannot be made because a file already holds its name.
    EXPECT_FALSE(WriteAutostartEntry(blocker.fileName() + QStringLiteral("/tavrel.desktop"), QStringLiteral("/t")));
    EXPECT_TRUE(Log().contains(QStringLiteral(":WriteAutostartEntry-")));

    // a folder where the entry should be cannot be removed as a file
    ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("entry.desktop/x")));
    EXPECT_FALSE(RemoveAutostartEntry(FDir.filePath(QStringLiteral("entry.desktop"))));
    EXPECT_TRUE(Log().contains(QStringLiteral(":RemoveAutostartEntry-")));
}

}  // namespace
