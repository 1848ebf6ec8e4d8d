/*
 * Starts the user's alert command as one child process per report and feeds it the report on
 * standard input. Each QProcess is parented to the hook and owns a single-shot QTimer that starts
 * only once the process runs. The finished and errorOccurred handlers log failures and delete the
 * process, and the timer kills a run that outlasts FLimit.
 */
#include "alert/commandhook.h"

#include "core/log.h"

#include <QProcess>
#include <QTimer>

namespace {

void LogFailure(const QString& Program, const QString& What)
{
    WriteLog(QStringLiteral("TCommandHook.Run"), Program + QStringLiteral(": ") + What);
}

}  // namespace

TCommandHook::TCommandHook(QString Command, std::chrono::milliseconds Limit, QObject* Parent)
    : QObject(Parent)
    , FCommand(std::move(Command))
    , FLimit(Limit)
{
}

void TCommandHook::Run(const QByteArray& JsonLine)
{
    QStringList words = QProcess::splitCommand(FCommand);
    // A blank or whitespace-only command runs nothing.
    if (words.isEmpty())
        return;
    const QString program = words.takeFirst();
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(words);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Parented to the process, the timer is deleted along with it.
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, process, [process, program, this] {
        LogFailure(program, QStringLiteral("still running after %1 ms; killed").arg(FLimit.count()));
        process->kill();
    });
    // Only a failed start is handled here; a crash or a kill also ends in finished, which logs and
    // deletes the process.
    connect(process, &QProcess::errorOccurred, this, [process, program](QProcess::ProcessError Error) {
        if (Error != QProcess::FailedToStart)
            return;
        LogFailure(program, QStringLiteral("cannot start: ") + process->errorString());
        process->deleteLater();
    });
    connect(process, &QProcess::finished, this, [process, program, limit](int Code, QProcess::ExitStatus Status) {
        // A limit no longer running has struck, and said so.
        const bool inTime = limit->isActive();
        limit->stop();
        if (inTime && Status == QProcess::CrashExit)
            LogFailure(program, QStringLiteral("ended by a signal"));
        else if (inTime && Code != 0)
            LogFailure(program, QStringLiteral("exit status %1").arg(Code));
        process->deleteLater();
    });
    connect(process, &QProcess::started, limit, [limit, this] { limit->start(FLimit); });
    // ReadWrite opens standard input for the line below; standard output was already sent to the
    // null device.
    process->start(QIODevice::ReadWrite);
    // Nothing is written to a process that did not start.
    if (process->state() == QProcess::NotRunning)
        return;
    QByteArray line = JsonLine;
    // A trailing newline is added, so a command that reads by lines gets the whole report even
    // when the caller gave none.
    if (!line.endsWith('\n'))
        line += '\n';
    process->write(line);
    // Closing the write channel gives the command end of file after its one line.
    process->closeWriteChannel();
}
