/*
 * Starts a dbus-daemon of its own in the constructor and takes its address from the first line the
 * daemon prints. Connect opens named connections to that address. The destructor closes them
 * before it stops the daemon.
 */
#include "privatebus.h"

TPrivateBus::TPrivateBus()
{
    FDaemon.setProgram(QStringLiteral("dbus-daemon"));
    FDaemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address=1")});
    FDaemon.start();
    if (!FDaemon.waitForStarted(5000))
        return;
    // Waits in 5 s steps for a whole line; if nothing arrives within a step, the line read may be
    // empty and IsUp then reports false.
    while (!FDaemon.canReadLine() && FDaemon.waitForReadyRead(5000)) {
    }
    FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
}

TPrivateBus::~TPrivateBus()
{
    // Connections are dropped before the daemon goes.
    for (const QString& name : FNames)
        QDBusConnection::disconnectFromBus(name);
    FDaemon.terminate();
    if (!FDaemon.waitForFinished(3000))
        FDaemon.kill();
    FDaemon.waitForFinished(3000);
}

QDBusConnection TPrivateBus::Connect(const QString& Name)
{
    FNames << Name;
    return QDBusConnection::connectToBus(FAddress, Name);
}
