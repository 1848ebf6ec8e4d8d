/*
 * Reads the program's log file at LogFilePath, which follows the folder set by SetAppFolder.
 * ScratchFolderTest points that folder at its own temporary folder for each test and clears it
 * afterwards, so each test sees only its own log.
 */
#include "testlog.h"

#include "core/folder.h"
#include "core/log.h"

#include <QFile>

QStringList LogEntries()
{
    QFile file(LogFilePath());
    QStringList entries;
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // Entries are split on CRLF, and empty lines are dropped.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        entries << line.mid(20);
    return entries;
}

void StartFreshLog(const QString& Folder)
{
    SetAppFolder(Folder);
    QFile::remove(LogFilePath());
}

void ScratchFolderTest::SetUp()
{
    ASSERT_TRUE(FDir.isValid());
    SetAppFolder(FDir.path());
}

void ScratchFolderTest::TearDown()
{
    SetAppFolder({});
}

QString ScratchFolderTest::Log()
{
    QFile file(LogFilePath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
