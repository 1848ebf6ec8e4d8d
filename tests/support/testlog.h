#pragma once

#include <QString>
#include <QStringList>

// The log file's lines, for checking which failures were logged ("Name-Msg" without the
// time stamp).
QStringList LogEntries();

// Makes Folder the program's folder and starts its log file afresh.
void StartFreshLog(const QString& Folder);
