#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The log file's lines, for checking which failures were logged ("Name-Msg" without the
// time stamp).
QStringList LogEntries();

// Makes Folder the program's folder and starts its log file afresh.
void StartFreshLog(const QString& Folder);

// A test whose program folder, and so its log, is a scratch folder of its own.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The log file's whole text; empty when nothing was logged.
    static QString Log();

    QTemporaryDir FDir;
};
