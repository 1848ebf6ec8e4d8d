#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>

// Runs the user's alert command: split like a command line, started without a shell, the
// report given as one JSON line on its standard input (never in its arguments, so no feed
// text can become an option or a shell word). A command still running after the time limit
// is killed. Its standard output is dropped; its errors go to the program's standard error.
class TCommandHook : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultLimit{10000};

    explicit TCommandHook(QString Command, std::chrono::milliseconds Limit = DefaultLimit, QObject* Parent = nullptr);

    // Starts the command for one report; returns at once. A command that cannot start, ends
    // with a failure status or is killed writes one "TCommandHook.Run" line.
    void Run(const QByteArray& JsonLine);

private:
    QString FCommand;
    std::chrono::milliseconds FLimit;
};
