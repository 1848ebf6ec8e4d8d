#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A session bus of the test's own (dbus-daemon --session), never the machine's, and
// connections to it by name. The daemon ends with the object.
class TPrivateBus {
public:
    TPrivateBus();
    ~TPrivateBus();
    TPrivateBus(const TPrivateBus&) = delete;
    TPrivateBus& operator=(const TPrivateBus&) = delete;

    bool IsUp() const { return !FAddress.isEmpty(); }
    const QString& Address() const { return FAddress; }

    // A connection of its own, so that the fake server and the client are two peers.
    QDBusConnection Connect(const QString& Name);

private:
    QProcess FDaemon;
    QString FAddress;
    QStringList FNames;
};
