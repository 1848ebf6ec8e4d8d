#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

class QDBusPendingCallWatcher;

// One desktop notification's content.
struct TNotification {
    QString Summary;
    QString Body;
    bool Critical = false;
    bool SuppressSound = false;  // the program plays its own sound, or wants none
    QImage Image;  // shown in the notification when not null
};

// The action keys of an alert's notification: the default one ("表示") and "地図をコピー".
inline const QString ShowActionKey = QStringLiteral("default");
inline const QString CopyMapActionKey = QStringLiteral("copy-map");

// Desktop notifications through org.freedesktop.Notifications on the session bus. Every
// call is asynchronous: the caller's thread never waits for the bus or the server. Each key
// (one earthquake) has one notification; showing a key again replaces it. Without a bus or
// a notification service it writes one "TNotifier.Notify" line per run and goes on.
class TNotifier : public QObject {
    Q_OBJECT
public:
    // AppId: the program's name on the desktop, which names its desktop entry and its icon.
    TNotifier(QDBusConnection Bus, QString AppId, QObject* Parent = nullptr);

    // Shows the notification of Key, or replaces the one it has.
    void Notify(const QString& Key, const TNotification& Content);

    // Drops Key's notification id (and any content waiting to be sent): showing Key again
    // gives a new notification, and the actions of the old one are no longer reported.
    void Forget(const QString& Key) { FShown.remove(Key); }

signals:
    // The user picked an action (ShowActionKey, CopyMapActionKey) of Key's notification.
    void ActionInvoked(const QString& Key, const QString& Action);

private slots:
    void OnActionInvoked(uint Id, const QString& Action);

private:
    struct TShown {
        uint Id = 0;  // the server's id; 0 until it answered
        bool Pending = false;  // a call is on its way; a later content waits for its id
        std::optional<TNotification> Queued;
    };

    void Send(const QString& Key, const TNotification& Content);
    void Answered(const QString& Key, QDBusPendingCallWatcher* Watcher);
    void LogOnce(const QString& Reason);

    QDBusConnection FBus;
    QString FAppId;
    // Whether the server reads markup in the body; until it said, taken that it does (most
    // do), so that feed text is escaped rather than read as markup.
    bool FBodyMarkup = true;
    QHash<QString, TShown> FShown;
    bool FLogged = false;
};
