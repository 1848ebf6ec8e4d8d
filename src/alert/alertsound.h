#pragma once

#include "alert/canberralibrary.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <thread>

// The alert sound, played through the desktop's sound system (libcanberra: the user's
// freedesktop sound theme, on PulseAudio or PipeWire, or ALSA). A critical alert and a
// normal one sound different. Play never waits for the sound system: a thread of the
// sound's own loads the library, opens the sound system (which takes as long as the sound
// server does to answer, or hangs with it) and starts the sounds one by one, in the order
// they were asked for.
class TAlertSound {
public:
    // Whether the sound started; false when it cannot be played.
    using TStarted = std::function<void(bool Started)>;

    // AppId: the program's app id, which the sound system shows the sounds under (none when
    // empty). Driver: a libcanberra output driver to use instead of the one it picks itself.
    // Library: where the library comes from (the system's, unless a test stands in for it).
    explicit TAlertSound(QString AppId, QString Driver = {}, TCanberraLoader Library = CanberraLibrary);
    // Sounds not started yet are dropped and no answer comes any more. A thread held up in
    // the sound system is not waited for: it ends when the sound system lets it go.
    ~TAlertSound();
    TAlertSound(const TAlertSound&) = delete;
    TAlertSound& operator=(const TAlertSound&) = delete;

    // Asks for the sound and returns at once. Started is called later on the thread that made
    // this sound (by its event loop), once the sound has started or could not be. The first
    // failure of the run writes one "TAlertSound.Play" line with the reason.
    void Play(bool Critical, TStarted Started = {});

private:
    struct TShared;

    std::shared_ptr<TShared> FShared;
    std::thread FThread;
    QObject FAnswers;  // lives on the thread that made this sound, which the answers go to
};

// The sound theme's names of the two sounds.
inline constexpr char CriticalSoundId[] = "alarm-clock-elapsed";
inline constexpr char NormalSoundId[] = "message-new-instant";
