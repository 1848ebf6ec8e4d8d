#include "alert/notifier.h"

#include "core/log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
const QString AppName = QStringLiteral("Tavrel");
// Servers show images small; a smaller picture keeps the message on the bus small too.
constexpr int ImageSide = 360;

// The "image-data" hint: raw RGBA rows, as the notification protocol defines them (iiibiiay).
struct TImageData {
    QImage Image;
};

QDBusArgument& operator<<(QDBusArgument& Argument, const TImageData& Data)
{
    const QImage& image = Data.Image;
    Argument.beginStructure();
    Argument << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    Argument.endStructure();
    return Argument;
}

// Never called: the hint only travels to the server.
const QDBusArgument& operator>>(const QDBusArgument& Argument, TImageData&)
{
    return Argument;
}

}  // namespace

Q_DECLARE_METATYPE(TImageData)

TNotifier::TNotifier(QDBusConnection Bus, QString AppId, QObject* Parent)
    : QObject(Parent)
    , FBus(std::move(Bus))
    , FAppId(std::move(AppId))
{
    qDBusRegisterMetaType<TImageData>();
    if (!FBus.isConnected())
        return;
    // Any sender: naming the service would have QtDBus ask the bus for its owner and wait for
    // the answer. The ids tell our notifications apart. (QtDBus connects signals by
    // signature only.)
    FBus.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(OnActionInvoked(uint,QString)));
    const QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* Watcher) {
        Watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *Watcher;
        if (!reply.isError())
            FBodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
    });
}

void TNotifier::Notify(const QString& Key, const TNotification& Content)
{
    if (!FBus.isConnected()) {
        const QString reason = FBus.lastError().isValid() ? FBus.lastError().message()
                                                         : QStringLiteral("no session bus");
        LogOnce(reason);
        return;
    }
    TShown& shown = FShown[Key];
    if (shown.Pending) {
        shown.Queued = Content;
        return;
    }
    Send(Key, Content);
}

void TNotifier::Send(const QString& Key, const TNotification& Content)
{
    TShown& shown = FShown[Key];
    QVariantMap hints;
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(static_cast<uchar>(Content.Critical ? 2 : 1)));
    hints.insert(QStringLiteral("desktop-entry"), FAppId);
    if (Content.SuppressSound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    if (!Content.Image.isNull()) {
        QImage image = Content.Image;
        if (image.width() > ImageSide || image.height() > ImageSide)
            image = image.scaled(ImageSide, ImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(TImageData{image.convertToFormat(QImage::Format_RGBA8888)}));
    }
    const QStringList actions = {ShowActionKey, QStringLiteral("表示"), CopyMapActionKey, QStringLiteral("地図をコピー")};
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    const QString body = FBodyMarkup ? Content.Body.toHtmlEscaped() : Content.Body;
    call << AppName << shown.Id << FAppId << Content.Summary << body << actions << hints << -1;
    shown.Pending = true;
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, Key](QDBusPendingCallWatcher* Watcher) { Answered(Key, Watcher); });
}

void TNotifier::Answered(const QString& Key, QDBusPendingCallWatcher* Watcher)
{
    Watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *Watcher;
    if (reply.isError())
        LogOnce(reply.error().message());
    const auto found = FShown.find(Key);
    if (found == FShown.end())
        return;  // forgotten while the call was on its way
    TShown& shown = *found;
    shown.Pending = false;
    if (!reply.isError())
        shown.Id = reply.value();
    if (shown.Queued) {
        const TNotification next = std::move(*shown.Queued);
        shown.Queued.reset();
        Send(Key, next);
    }
}

// The server sends the actions of every program's notifications to every client, so an id
// this notifier does not know (another program's, or one it forgot) is passed over silently.
void TNotifier::OnActionInvoked(uint Id, const QString& Action)
{
    for (auto it = FShown.cbegin(); it != FShown.cend(); ++it) {
        if (it->Id == Id && Id != 0) {
            emit ActionInvoked(it.key(), Action);
            return;
        }
    }
}

void TNotifier::LogOnce(const QString& Reason)
{
    if (FLogged)
        return;
    FLogged = true;
    WriteLog(QStringLiteral("TNotifier.Notify"), QStringLiteral("no desktop notifications: ") + Reason);
}
