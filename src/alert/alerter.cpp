/*
 * Turns incoming earthquake reports into desktop notifications, sounds and an optional command
 * hook, keeping one merged view per earthquake under the key that TAlertRules::EventKey gives it.
 * TakeReport asks the rules whether and how to alert, folds the report into that earthquake's view
 * and applies the step. Its result tells the caller whether to fetch details, which come back
 * through TakeDetails with a way to draw the map. Notifications pass through FQueued in order: one
 * that waits for its sound holds back every one behind it until SoundStarted or the time-out
 * releases it. Views are kept only for the most recently touched earthquakes, and notification
 * actions lead back to the latest report of theirs.
 */
#include "alert/alerter.h"

#include "alert/intensityrank.h"
#include "feed/recordjson.h"
#include "feed/reportsummary.h"

#include <QStringList>
#include <QTimer>

#include <algorithm>

TAlerter::TAlerter(TNotifySettings Settings, TAlertOutlets Outlets, QObject* Parent)
    : QObject(Parent)
    , FRules(std::move(Settings))
    , FNotifier(Outlets.Bus, Outlets.AppId)
    , FSound(Outlets.AppId, Outlets.SoundDriver, Outlets.SoundLibrary)
    , FSoundWait(Outlets.SoundWait)
{
    if (!FRules.Settings().Command.isEmpty())
        FHook = std::make_unique<TCommandHook>(FRules.Settings().Command, Outlets.CommandLimit);
    connect(&FNotifier, &TNotifier::ActionInvoked, this, &TAlerter::OnAction);
}

TAlerter::~TAlerter() = default;

// True when the caller should fetch the report's details: the rules want them, or a notification
// was made for a report whose type is not rtOthers and so can carry a map. A paused alerter or a
// report the rules do not consider changes no state.
bool TAlerter::TakeReport(const TJmaRec& Rec, bool Backlog)
{
    if (FPaused || !FRules.Considers(Rec, Backlog))
        return false;
    const TAlertStep step = FRules.TakeReport(Rec, Backlog);
    const QString key = TAlertRules::EventKey(Rec);
    Touch(key);
    Merge(FViews[key], Rec);
    Apply(step, key, Rec);
    const bool wantsMap = step.Notify && Rec.ReportType != rtOthers;
    return step.NeedsDetails || wantsMap;
}

void TAlerter::TakeDetails(const TJmaRec& Rec, const std::function<QImage()>& MakeMap)
{
    const QString key = TAlertRules::EventKey(Rec);
    const auto view = FViews.find(key);
    // Details of an earthquake already forgotten, or never alerted on, are dropped.
    if (view == FViews.end())
        return;
    const TAlertStep step = FRules.TakeDetails(Rec);
    // The details of a report the user merely looks at again change nothing: only the first
    // map of the earthquake's latest report updates its notification.
    QImage map;
    if (Rec.Json == view->LatestJson && view->MapJson != Rec.Json)
        map = MakeMap();
    const bool freshMap = !map.isNull();
    if (freshMap) {
        view->Map = map;
        view->MapJson = Rec.Json;
    }
    // Without a fresh map, only a step that sounds notifies again.
    if (freshMap || step.Sound)
        Apply(step, key, Rec);
}

// Moves Key to the back of FRecent, and forgets the earthquake that reported longest ago once
// more than KeptEarthquakes are kept.
void TAlerter::Touch(const QString& Key)
{
    const auto found = std::ranges::find(FRecent, Key);
    if (found != FRecent.end())
        FRecent.erase(found);
    FRecent.push_back(Key);
    // FRecent runs from least to most recently touched, so its front is the one that leaves
    // FViews, the rules and the notifier.
    if (FRecent.size() > KeptEarthquakes) {
        Forget(FRecent.front());
        FRecent.pop_front();
    }
}

void TAlerter::Forget(const QString& Key)
{
    FViews.remove(Key);
    FRules.Forget(Key);
    FNotifier.Forget(Key);
}

void TAlerter::Merge(TEventView& View, const TJmaRec& Rec) const
{
    TJmaRec& merged = View.Merged;
    // An empty LatestJson marks a new view, so ReportType and ID are taken from the first report.
    // Later reports overwrite a field only when they carry it (non-empty, valid or non-zero), so a
    // sparse later report keeps the earlier values.
    if (View.LatestJson.isEmpty()) {
        merged.ReportType = Rec.ReportType;
        merged.ID = Rec.ID;
    }
    View.LatestJson = Rec.Json;
    merged.Json = Rec.Json;
    if (!Rec.Title.isEmpty())
        merged.Title = Rec.Title;
    if (Rec.OccurTime.isValid())
        merged.OccurTime = Rec.OccurTime;
    if (Rec.ReportTime.isValid())
        merged.ReportTime = Rec.ReportTime;
    if (!Rec.EpicenterName.isEmpty()) {
        merged.EpicenterName = Rec.EpicenterName;
        merged.EpicenterCode = Rec.EpicenterCode;
    }
    if (Rec.Epicenter.X != 0 || Rec.Epicenter.Y != 0)
        merged.Epicenter = Rec.Epicenter;
    if (!Rec.Depth.isEmpty())
        merged.Depth = Rec.Depth;
    if (Rec.Magnitude != 0)
        merged.Magnitude = Rec.Magnitude;
    // The maximum intensity only rises: a report of lower rank leaves the higher one in place.
    if (IntensityRank(Rec.MaxIntesity) > IntensityRank(merged.MaxIntesity))
        merged.MaxIntesity = Rec.MaxIntesity;
    if (Rec.ReportType != rtOthers)
        merged.ReportType = Rec.ReportType;
}

void TAlerter::Apply(const TAlertStep& Step, const QString& Key, const TJmaRec& Rec)
{
    if (!Step.Notify)
        return;
    const TEventView& view = FViews[Key];
    // Queued before its sound starts, so SendReady keeps the order. Without a sound it is ready at
    // once, with SuppressSound set.
    FQueued.push_back({Key, Content(view, Step.Critical)});
    if (Step.Sound && FRules.Settings().Sound)
        PlaySound(FQueued.back(), Step.Critical);
    else
        FQueued.back().Content.SuppressSound = true;
    SendReady();
    if (Step.Sound && FHook)
        FHook->Run(QByteArray::fromStdString(RecordToJson(Rec).dump()));
    if (Step.Raise)
        emit RaiseRequested(view.LatestJson);
}

// The server may sound only where the program wanted a sound and could not start it, so the
// notification waits to know, and the notifications after it wait in line. It waits
// FSoundWait at most: a sound server that hangs must not hold the alerts back.
void TAlerter::PlaySound(TQueuedNotification& Queued, bool Critical)
{
    const quint64 sound = ++FLastSound;
    // A non-zero Sound keeps this notification, and every one after it, in FQueued until
    // SoundStarted clears it.
    Queued.Sound = sound;
    FSound.Play(Critical, [this, sound](bool Started) { SoundStarted(sound, Started); });
    // Of the play callback and this timer, whichever comes second finds no queued entry with this
    // id and does nothing.
    QTimer::singleShot(FSoundWait, this, [this, sound] { SoundStarted(sound, false); });
}

void TAlerter::SoundStarted(quint64 Sound, bool Started)
{
    const auto queued = std::ranges::find(FQueued, Sound, &TQueuedNotification::Sound);
    if (queued == FQueued.end())
        return;  // sent already, once it had waited long enough
    queued->Sound = 0;
    // A sound that started suppresses the server's own sound. A sound that failed or timed out
    // lets the server play one.
    queued->Content.SuppressSound = Started;
    SendReady();
}

void TAlerter::SendReady()
{
    // Stops at the first entry still waiting for its sound, so notifications go out in the order
    // they were applied.
    while (!FQueued.empty() && FQueued.front().Sound == 0) {
        FNotifier.Notify(FQueued.front().Key, FQueued.front().Content);
        FQueued.pop_front();
    }
}

TNotification TAlerter::Content(const TEventView& View, bool Critical) const
{
    TNotification content;
    content.Summary = AlertSummary(View.Merged);
    content.Body = AlertBody(View.Merged);
    content.Critical = Critical;
    content.Image = View.Map;
    return content;
}

void TAlerter::OnAction(const QString& Key, const QString& Action)
{
    const auto view = FViews.constFind(Key);
    if (view == FViews.cend())
        return;  // the earthquake reported too long ago: forgotten
    if (Action == ShowActionKey)
        emit ShowRequested(view->LatestJson);
    else if (Action == CopyMapActionKey)
        emit CopyMapRequested(view->LatestJson);
}

QString AlertSummary(const TJmaRec& Merged)
{
    const QString place = Merged.EpicenterName.isEmpty() ? Merged.Title : Merged.EpicenterName;
    const QString intensity = IntensityDisplayText(IntensityRank(Merged.MaxIntesity));
    if (intensity.isEmpty())
        return place;
    // With display text X and place P this reads 震度X P. Without intensity text it gives only the
    // epicenter name, or the title when no name is known.
    return QStringLiteral("震度%1 %2").arg(intensity, place);
}

QString AlertBody(const TJmaRec& Merged)
{
    const TSummaryRows rows = SummaryRows(Merged, QLocale());
    QStringList lines;
    // Rows 0, 3 and 2 in that order, trimmed, one per line, with empty ones skipped.
    for (const int row : {0, 3, 2}) {
        const QString line = rows.Values[row].trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(u'\n');
}
