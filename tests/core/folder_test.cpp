/*
 * Tests how the program chooses the folders for its settings and its log. When the program folder
 * is writable, both files stay beside the program. Otherwise they go under XDG_CONFIG_HOME and
 * XDG_STATE_HOME when those are absolute, and under HOME's .config and .local/state when they are
 * not. ChooseDataFolders is checked as a pure function of the program folder, a writable flag and
 * an environment. InitFolderFrom and WriteLog are checked on a real file system, in a forked child
 * running as a non-root user, so a read-only folder really cannot be written.
 */
#include "core/folder.h"
#include "core/log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace {

// Builds an environment holding only the given variables, so nothing from the test runner's
// environment reaches ChooseDataFolders.
QProcessEnvironment Env(std::initializer_list<std::pair<const char*, const char*>> Vars)
{
    QProcessEnvironment env;
    for (const auto& [name, value] : Vars)
        env.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return env;
}

TEST(ChooseDataFolders, PortableCopyKeepsBothBesideTheProgramElseTheUsersFolders)
{
    struct Case {
        const char* name;
        bool writable;
        QProcessEnvironment env;
        TDataFolders expected;
    };
    // The third case shows that a trailing slash is not doubled: "/x/conf/" gives
    // "/x/conf/tavrel". The fourth shows that "conf" and "./state", not being absolute, fall back
    // to HOME.
    const Case cases[] = {
        {"writable program folder", true, Env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/x/c"}}),
         {QStringLiteral("/opt/tavrel"), QStringLiteral("/opt/tavrel")}},
        {"base folders unset", false, Env({{"HOME", "/home/u"}}),
         {QStringLiteral("/home/u/.config/tavrel"), QStringLiteral("/home/u/.local/state/tavrel")}},
        {"base folders set", false,
         Env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/x/conf/"}, {"XDG_STATE_HOME", "/x/state"}}),
         {QStringLiteral("/x/conf/tavrel"), QStringLiteral("/x/state/tavrel")}},
        {"relative base folders are ignored", false,
         Env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "conf"}, {"XDG_STATE_HOME", "./state"}}),
         {QStringLiteral("/home/u/.config/tavrel"), QStringLiteral("/home/u/.local/state/tavrel")}},
        {"empty base folders are ignored", false,
         Env({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""}}),
         {QStringLiteral("/home/u/.config/tavrel"), QStringLiteral("/home/u/.local/state/tavrel")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses /opt/tavrel as the program folder; only the writable flag and the
        // environment change.
        const TDataFolders got = ChooseDataFolders(QStringLiteral("/opt/tavrel"), c.writable, c.env);
        EXPECT_EQ(got.Settings, c.expected.Settings);
        EXPECT_EQ(got.Log, c.expected.Log);
    }
}

TEST(ChooseDataFolders, NoHomeVariableFallsBackToThePasswordEntry)
{
    // An empty environment has no HOME, so the home folder has to come from the user's password
    // entry. Its exact value depends on the machine, so only the suffix and absoluteness are
    // checked.
    const TDataFolders got = ChooseDataFolders(QStringLiteral("/usr/bin"), false, QProcessEnvironment());
    EXPECT_TRUE(got.Settings.endsWith(QStringLiteral("/.config/tavrel"))) << got.Settings.toStdString();
    EXPECT_TRUE(QDir::isAbsolutePath(got.Settings));
}

// Runs Body in a child process as a user who cannot write a folder made read-only (root
// writes anywhere, so a root test runs the child as "nobody"); the child's exit status is the
// result.
int RunAsPlainUser(const std::function<bool()>& Body)
{
    // The child is a copy of the test process, so its changes to the environment and to the app
    // folder stay in the child and cannot leak into later tests.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is changed first, because once the user id is dropped the process could no
        // longer change its group. _exit skips the exit handlers the child inherited from the test
        // process.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ::_exit(Body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 0 means Body returned true and 1 that it returned false. 3 means the drop to the plain user
    // failed, and 2 means the child did not exit normally, for instance when killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        // open to the plain user of the child process
        QFile::setPermissions(FRoot.path(), QFileDevice::Permissions(0x7777));
        ASSERT_TRUE(QDir(FRoot.path()).mkdir(QStringLiteral("program")));
        ASSERT_TRUE(QDir(FRoot.path()).mkdir(QStringLiteral("home")));
        // As root, the home folder is handed to the user the child becomes, so that the child can
        // create folders in it.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(Path("home")).constData(), 65534, 65534), 0);
        }
    }
    void TearDown() override { SetAppFolder({}); }

    QString Path(const char* Name) const { return FRoot.filePath(QString::fromUtf8(Name)); }

    QTemporaryDir FRoot;
};

TEST_F(FolderTest, ReadOnlyProgramFolderPutsSettingsAndLogInTheUsersFolders)
{
    // With no write permission on the program folder, settings and log must go to the user's
    // folders.
    QFile::setPermissions(Path("program"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QString program = Path("program");
    const QString home = Path("home");
    const int status = RunAsPlainUser([&] {
        ::setenv("HOME", QFile::encodeName(home).constData(), 1);
        ::setenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/state")).constData(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        InitFolderFrom(program);
        WriteLog(QStringLiteral("Tavrel"), QStringLiteral("Start"));
        // The settings folder must exist and give no read permission to group or others.
        return AppFolder() == program && SettingsFilePath() == home + QStringLiteral("/.config/tavrel/Tavrel.ini")
               && LogFilePath() == home + QStringLiteral("/state/tavrel/Tavrel.log") && QFile::exists(LogFilePath())
               && QFileInfo(SettingsFolder()).isDir()
               && (QFileInfo(SettingsFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup)) == 0;
    });
    EXPECT_EQ(status, 0);
    // Checked in the parent: no log may have been written beside the program.
    EXPECT_FALSE(QFile::exists(program + QStringLiteral("/Tavrel.log")));
}

TEST_F(FolderTest, WritableProgramFolderKeepsBothBesideTheExecutable)
{
    QFile::setPermissions(Path("program"), QFileDevice::Permissions(0x7777));
    const QString program = Path("program");
    const QString home = Path("home");
    const int status = RunAsPlainUser([&] {
        ::setenv("HOME", QFile::encodeName(home).constData(), 1);
        InitFolderFrom(program);
        WriteLog(QStringLiteral("Tavrel"), QStringLiteral("Start"));
        // The absence of a .config under HOME shows that nothing was created in the user's
        // folders.
        return SettingsFilePath() == program + QStringLiteral("/Tavrel.ini")
               && QFile::exists(program + QStringLiteral("/Tavrel.log")) && !QFile::exists(home + QStringLiteral("/.config"));
    });
    EXPECT_EQ(status, 0);
}

TEST_F(FolderTest, UsersFolderThatCannotBeMadeIsLoggedAndTheProgramGoesOn)
{
    QFile::setPermissions(Path("program"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    const QString program = Path("program");
    const QString home = Path("home");
    // XDG_CONFIG_HOME names a plain file, so the settings folder cannot be made under it. The log
    // still goes under home/state and must record that failure.
    const int status = RunAsPlainUser([&] {
        ::setenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/state")).constData(), 1);
        // a file where the settings base folder should be
        QFile blocker(home + QStringLiteral("/config"));
        if (!blocker.open(QIODevice::WriteOnly))
            return false;
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName()).constData(), 1);
        InitFolderFrom(program);
        QFile log(LogFilePath());
        // The line must hold the InitFolder entry about the folder it could not make.
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(":InitFolder-cannot make the folder ");
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
