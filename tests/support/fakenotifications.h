#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

// A notification server that records each Notify call and answers with ids 1, 2, 3 …,
// keeping the id asked to be replaced.
class TFakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString AppName;
        uint ReplacesId = 0;
        QString AppIcon;
        QString Summary;
        QString Body;
        QStringList Actions;
        QVariantMap Hints;
        int Timeout = 0;
        uint Id = 0;  // the id answered
    };

    // Takes the service name on Bus and serves on it, with or without markup in the body.
    bool Serve(QDBusConnection Bus, bool BodyMarkup = true);

    // The ActionInvoked signal, as when the user picks Action of notification Id.
    void Invoke(uint Id, const QString& Action);

    const std::vector<Call>& Calls() const { return FCalls; }

public slots:
    uint Notify(const QString& AppName, uint ReplacesId, const QString& AppIcon, const QString& Summary,
                const QString& Body, const QStringList& Actions, const QVariantMap& Hints, int Timeout);
    QStringList GetCapabilities();

private:
    QDBusConnection FBus{QString()};
    std::vector<Call> FCalls;
    uint FLastId = 0;
    bool FBodyMarkup = true;
};

// The hint "image-data" of a call as an image; null when absent or malformed.
QImage HintImage(const QVariantMap& Hints);
