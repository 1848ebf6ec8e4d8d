#include "alert/alertsound.h"

#include "core/log.h"

#include <canberra.h>

TAlertSound::TAlertSound(QString AppId, QString Driver)
    : FAppId(std::move(AppId))
    , FDriver(std::move(Driver))
{
}

TAlertSound::~TAlertSound()
{
    if (FContext)
        ca_context_destroy(FContext);
}

bool TAlertSound::Open()
{
    if (FContext)
        return true;
    ca_context* context = nullptr;
    int error = ca_context_create(&context);
    if (error == CA_SUCCESS && !FDriver.isEmpty())
        error = ca_context_set_driver(context, FDriver.toUtf8().constData());
    if (error == CA_SUCCESS)
        error = ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Tavrel", nullptr);
    if (error == CA_SUCCESS && !FAppId.isEmpty())
        error = ca_context_change_props(context, CA_PROP_APPLICATION_ID, FAppId.toUtf8().constData(), nullptr);
    if (error == CA_SUCCESS)
        error = ca_context_open(context);
    if (error != CA_SUCCESS) {
        if (context)
            ca_context_destroy(context);
        LogOnce(QStringLiteral("no sound system: ") + QString::fromUtf8(ca_strerror(error)));
        return false;
    }
    FContext = context;
    return true;
}

bool TAlertSound::Play(bool Critical)
{
    if (!Open())
        return false;
    const char* id = Critical ? CriticalSoundId : NormalSoundId;
    const int error = ca_context_play(FContext, 0, CA_PROP_EVENT_ID, id, CA_PROP_EVENT_DESCRIPTION,
                                      Critical ? "強い揺れの地震" : "地震", nullptr);
    if (error != CA_SUCCESS) {
        LogOnce(QStringLiteral("cannot play %1: %2").arg(QString::fromLatin1(id), QString::fromUtf8(ca_strerror(error))));
        return false;
    }
    return true;
}

void TAlertSound::LogOnce(const QString& Reason)
{
    if (FLogged)
        return;
    FLogged = true;
    WriteLog(QStringLiteral("TAlertSound.Play"), Reason);
}
