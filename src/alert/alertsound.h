#pragma once

#include <QString>

struct ca_context;

// The alert sound, played through the desktop's sound system (libcanberra: the user's
// freedesktop sound theme, on PulseAudio or PipeWire, or ALSA). A critical alert and a
// normal one sound different. Playing never blocks: the sound server plays it.
class TAlertSound {
public:
    // AppId: the program's app id, which the sound system shows the sounds under (none when
    // empty). Driver: a libcanberra output driver to use instead of the one it picks itself.
    explicit TAlertSound(QString AppId, QString Driver = {});
    ~TAlertSound();
    TAlertSound(const TAlertSound&) = delete;
    TAlertSound& operator=(const TAlertSound&) = delete;

    // Starts the sound. False when it cannot be played: the first failure of the run writes
    // one "TAlertSound.Play" line with the reason.
    bool Play(bool Critical);

private:
    bool Open();
    void LogOnce(const QString& Reason);

    QString FAppId;
    QString FDriver;
    ca_context* FContext = nullptr;
    bool FLogged = false;
};

// The sound theme's names of the two sounds.
inline constexpr char CriticalSoundId[] = "alarm-clock-elapsed";
inline constexpr char NormalSoundId[] = "message-new-instant";
