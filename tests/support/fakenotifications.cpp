/*
 * A D-Bus notification server for tests that exports its slots on a bus, records every Notify call
 * with the id it answered, and can send ActionInvoked as if the user picked an action. Serve must
 * run first: it stores the bus that Invoke later sends on. HintImage decodes the image-data hint
 * of a recorded call into a QImage.
 */
#include "fakenotifications.h"

#include <QDBusArgument>
#include <QDBusMessage>

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");

}  // namespace

bool TFakeNotifications::Serve(QDBusConnection Bus, bool BodyMarkup)
{
    FBus = Bus;
    FBodyMarkup = BodyMarkup;
    // False when the object path or the service name is already taken on Bus.
    return FBus.registerObject(Path, this, QDBusConnection::ExportAllSlots) && FBus.registerService(Service);
}

void TFakeNotifications::Invoke(uint Id, const QString& Action)
{
    QDBusMessage signal = QDBusMessage::createSignal(Path, Service, QStringLiteral("ActionInvoked"));
    signal << Id << Action;
    FBus.send(signal);
}

uint TFakeNotifications::Notify(const QString& AppName, uint ReplacesId, const QString& AppIcon, const QString& Summary,
                                const QString& Body, const QStringList& Actions, const QVariantMap& Hints, int Timeout)
{
    // A nonzero ReplacesId is answered as is and leaves the counter alone: after new ids 1 and 2,
    // a call replacing 1 answers 1 and the next new call answers 3.
    const uint id = ReplacesId != 0 ? ReplacesId : ++FLastId;
    FCalls.push_back({AppName, ReplacesId, AppIcon, Summary, Body, Actions, Hints, Timeout, id});
    return id;
}

QStringList TFakeNotifications::GetCapabilities()
{
    QStringList capabilities = {QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("sound")};
    // Without BodyMarkup the answer is just actions, body and sound.
    if (FBodyMarkup)
        capabilities << QStringLiteral("body-markup");
    return capabilities;
}

QImage HintImage(const QVariantMap& Hints)
{
    const QVariant hint = Hints.value(QStringLiteral("image-data"));
    if (!hint.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument argument = hint.value<QDBusArgument>();
    int width = 0;
    int height = 0;
    int stride = 0;
    bool alpha = false;
    int bits = 0;
    int channels = 0;
    QByteArray data;
    argument.beginStructure();
    argument >> width >> height >> stride >> alpha >> bits >> channels >> data;
    argument.endStructure();
    // Only 8-bit samples, four channels with alpha, and at least stride × height bytes are taken;
    // for example, 2 × 2 pixels at stride 8 need 16 bytes.
    if (bits != 8 || channels != 4 || !alpha || data.size() < qsizetype(stride) * height)
        return {};
    // copy() gives the image its own pixels, since data's buffer is freed when the function
    // returns.
    return QImage(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, QImage::Format_RGBA8888).copy();
}
