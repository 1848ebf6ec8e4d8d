#pragma once

#include <QDir>
#include <QMap>
#include <QString>

#include <fstream>
#include <string>

// Voluntary and involuntary context switches of each thread of a process, by thread id: each
// one is a wake-up.
inline QMap<QString, long> ContextSwitches(qint64 Pid)
{
    QMap<QString, long> threads;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(Pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream status((tasks + u'/' + task + QStringLiteral("/status")).toStdString());
        std::string line;
        long& total = threads[task];
        while (std::getline(status, line)) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
                total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return threads;
}

// Wake-ups of a process between two readings of ContextSwitches: a thread that ended in
// between took its counts with it, and is counted as the one wake-up that ended it.
inline long WakeUpsBetween(const QMap<QString, long>& Before, const QMap<QString, long>& After)
{
    long wakeUps = 0;
    for (auto thread = After.begin(); thread != After.end(); ++thread)
        wakeUps += thread.value() - Before.value(thread.key(), 0);
    for (auto thread = Before.begin(); thread != Before.end(); ++thread)
        wakeUps += After.contains(thread.key()) ? 0 : 1;
    return wakeUps;
}
