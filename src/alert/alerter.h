#pragma once

#include "alert/alertrules.h"
#include "alert/alertsound.h"
#include "alert/commandhook.h"
#include "alert/notifier.h"
#include "alert/notifysettings.h"
#include "feed/jmarec.h"

#include <QDBusConnection>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

// How long a notification that comes with a sound waits for the sound to start.
inline constexpr std::chrono::milliseconds DefaultSoundWait{2000};

// Where the alerts go; the program keeps the defaults but for AppId, tests point them at a
// private bus, a sound driver or a stand-in sound library, shorter limits.
struct TAlertOutlets {
    QString AppId;  // the program's desktop entry and icon name (the app id)
    QDBusConnection Bus = QDBusConnection::sessionBus();
    QString SoundDriver;
    TCanberraLoader SoundLibrary = CanberraLibrary;
    std::chrono::milliseconds SoundWait = DefaultSoundWait;
    std::chrono::milliseconds CommandLimit = TCommandHook::DefaultLimit;
};

// Alerts the user to new reports: the rules decide, then a desktop notification per
// earthquake (shown, then updated by its later reports and its map), a sound, the user's
// command. Used by the window and by the command-line watcher alike:
//   - each listed report goes to TakeReport, with the backlog mark of its envelope;
//   - when TakeReport returns true, the caller has the report's details read once (through
//     the feed thread) and passes the filled report to TakeDetails, with the report's
//     intensity map (its region of interest) when it has one;
//   - the caller answers ShowRequested, CopyMapRequested and RaiseRequested, which name a
//     report by its "json" file name.
// It remembers the KeptEarthquakes earthquakes that reported last; an older one is forgotten
// (its view and map, its state in the rules and its notification's id), so that a viewer
// that runs for months holds no more than that. A later report of a forgotten earthquake
// starts it afresh, with a notification of its own; the actions of the forgotten
// notification do nothing.
class TAlerter : public QObject {
    Q_OBJECT
public:
    // The reports of one earthquake come within minutes, its last updates within hours,
    // while even a strong swarm lists a few dozen earthquakes an hour: 64 keep every
    // earthquake whose reports still come, and the maps of at most 64 (a few hundred KB each).
    static constexpr std::size_t KeptEarthquakes = 64;

    explicit TAlerter(TNotifySettings Settings, TAlertOutlets Outlets = {}, QObject* Parent = nullptr);
    ~TAlerter() override;

    // A report as it is listed. True when its details are wanted: an area rule needs them,
    // or the report alerted and its notification wants the report's map.
    bool TakeReport(const TJmaRec& Rec, bool Backlog);

    // The report again, its details filled. MakeMap composes its intensity map (null when it
    // has none); it is called only when the notification shows that map.
    void TakeDetails(const TJmaRec& Rec, const std::function<QImage()>& MakeMap);

    // While paused, new reports alert no one (the rules do not even see them).
    void SetPaused(bool Paused) { FPaused = Paused; }
    bool Paused() const { return FPaused; }

    const TNotifySettings& Settings() const { return FRules.Settings(); }

    // How many earthquakes the alerter remembers now: at most KeptEarthquakes.
    std::size_t EarthquakeCount() const { return FRecent.size(); }

signals:
    // "表示": show the report and bring the window forward.
    void ShowRequested(const QString& Json);
    // "地図をコピー": copy the report's map as the window's best-fit copy does.
    void CopyMapRequested(const QString& Json);
    // An alert at or above the "Raise" intensity.
    void RaiseRequested(const QString& Json);

private:
    // What the notification of one earthquake shows: what its reports said so far.
    struct TEventView {
        TJmaRec Merged;
        QString LatestJson;
        QImage Map;
        QString MapJson;  // the report the map was drawn for
    };

    // A notification in line to be sent: one that waits for its sound, or one behind it.
    struct TQueuedNotification {
        QString Key;
        TNotification Content;
        quint64 Sound = 0;  // the sound it waits for; 0: none
    };

    void Touch(const QString& Key);
    void Forget(const QString& Key);
    void Merge(TEventView& View, const TJmaRec& Rec) const;
    void Apply(const TAlertStep& Step, const QString& Key, const TJmaRec& Rec);
    void PlaySound(TQueuedNotification& Queued, bool Critical);
    void SoundStarted(quint64 Sound, bool Started);
    void SendReady();
    TNotification Content(const TEventView& View, bool Critical) const;
    void OnAction(const QString& Key, const QString& Action);

    TAlertRules FRules;
    TNotifier FNotifier;
    TAlertSound FSound;
    std::chrono::milliseconds FSoundWait;
    quint64 FLastSound = 0;
    std::deque<TQueuedNotification> FQueued;
    std::unique_ptr<TCommandHook> FHook;
    QHash<QString, TEventView> FViews;
    std::deque<QString> FRecent;  // the keys of FViews, the earthquake that reported last at the back
    bool FPaused = false;
};

// The summary line of an alert: the maximum intensity and the epicentre ("震度5強 能登半島沖"),
// or the report's title while no epicentre is known.
QString AlertSummary(const TJmaRec& Merged);

// The body: time, magnitude and maximum intensity, position and depth, as the window's
// summary grid writes them, one per line.
QString AlertBody(const TJmaRec& Merged);
