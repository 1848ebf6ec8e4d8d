/*
 * Keeps one state per earthquake, keyed by EventKey: the highest rank seen, whether it alerted and
 * the rank it last sounded at. TakeReport raises the rank and decides by the intensity threshold.
 * While area rules may still decide, it marks the report's Json as awaiting details. TakeDetails
 * consumes that mark and decides by the observed places. Decide alone turns an earthquake's state
 * into a step and marks it alerted.
 */
#include "alert/alertrules.h"

#include "alert/intensityrank.h"

#include <algorithm>
#include <utility>

TAlertRules::TAlertRules(TNotifySettings Settings)
    : FSettings(std::move(Settings))
{
}

QString TAlertRules::EventKey(const TJmaRec& Rec)
{
    // An empty eid falls back to the file name, so each such report counts as an earthquake of its
    // own.
    return Rec.ID.isEmpty() ? Rec.Json : Rec.ID;
}

bool TAlertRules::Considers(const TJmaRec& Rec, bool Backlog) const
{
    return FSettings.Enabled && !Backlog && !Rec.IsTraining;
}

TAlertStep TAlertRules::TakeReport(const TJmaRec& Rec, bool Backlog)
{
    if (!Considers(Rec, Backlog))
        return {};
    // operator[] creates a zeroed entry for a new earthquake; only considered reports get here, so
    // backlog and training reports leave no state behind.
    TEvent& event = FEvents[EventKey(Rec)];
    event.MaxRank = std::max(event.MaxRank, IntensityRank(Rec.MaxIntesity));
    // A MinIntensity of 0 turns the intensity rule off. Example: with MinIntensity 4, reports of 3
    // then 4 raise MaxRank to 3, then 4, and only the second reaches the threshold.
    const bool reached = FSettings.MinIntensity > 0 && event.MaxRank >= FSettings.MinIntensity;
    TAlertStep step = Decide(event, reached);
    // Reports of other kinds carry no intensity tree.
    if (!event.Alerted && !FSettings.Areas.empty() && Rec.ReportType != rtOthers && !Rec.Json.isEmpty()) {
        // This is checked after Decide, so a report that has just reached the intensity threshold
        // asks for no area check.
        Await(Rec.Json);
        step.NeedsDetails = true;
    }
    return step;
}

TAlertStep TAlertRules::TakeDetails(const TJmaRec& Rec)
{
    // The mark is consumed before the lookup, so it goes even when the earthquake has been
    // forgotten.
    const bool awaited = Awaited(Rec.Json);
    const auto found = FEvents.find(EventKey(Rec));
    if (found == FEvents.end())
        return {};
    TEvent& event = *found;
    // An alerted earthquake gets an update whether or not its details were awaited; the step
    // neither sounds nor raises again.
    if (event.Alerted) {
        TAlertStep step;
        step.Notify = true;
        step.Critical = event.MaxRank >= LowerFiveRank;
        return step;
    }
    // Details that TakeReport never asked for, or whose mark was pushed out by newer ones, decide
    // nothing.
    if (!awaited)
        return {};
    return Decide(event, AreaRuleReached(Rec.Intensity));
}

// A details read that fails or never comes leaves nothing to remove its entry, so only the
// latest few are kept.
void TAlertRules::Await(const QString& Json)
{
    // A report listed twice keeps a single mark, so one details pass consumes it.
    if (std::find(FAwaitingDetails.begin(), FAwaitingDetails.end(), Json) != FAwaitingDetails.end())
        return;
    // Example: with 256 marks held, a 257th drops the oldest, whose details then decide nothing.
    if (FAwaitingDetails.size() == AwaitedDetailsLimit)
        FAwaitingDetails.pop_front();
    FAwaitingDetails.push_back(Json);
}

bool TAlertRules::Awaited(const QString& Json)
{
    const auto found = std::find(FAwaitingDetails.begin(), FAwaitingDetails.end(), Json);
    if (found == FAwaitingDetails.end())
        return false;
    FAwaitingDetails.erase(found);
    return true;
}

TAlertStep TAlertRules::Decide(TEvent& Event, bool Reached) const
{
    TAlertStep step;
    if (!Event.Alerted && !Reached)
        return step;
    step.Notify = true;
    step.Critical = Event.MaxRank >= LowerFiveRank;
    // The first alert sounds; after that, only a rise above SoundedRank does. Example: alerted at
    // 4, a 5- report sounds (5 > 4) and a second 5- does not. Raise follows Sound, so the window
    // comes forward at most once per rise.
    step.Sound = !Event.Alerted || Event.MaxRank > Event.SoundedRank;
    step.Raise = step.Sound && FSettings.Raise > 0 && Event.MaxRank >= FSettings.Raise;
    Event.Alerted = true;
    Event.SoundedRank = std::max(Event.SoundedRank, Event.MaxRank);
    return step;
}

// True when a prefecture, area or city named by a rule observed at least the rule's
// intensity.
bool TAlertRules::AreaRuleReached(const TObservedIntensity& Intensity) const
{
    bool reached = false;
    Intensity.ForEachAll([&](const TObservedPlace& Place) {
        // Station entries and places without a class are skipped, and rules match by exact name.
        // Once one place matches, every later callback returns at once.
        if (reached || Place.Level == TObservedPlace::Station || Place.Class <= 0)
            return;
        reached = std::any_of(FSettings.Areas.begin(), FSettings.Areas.end(), [&](const TAreaRule& Rule) {
            return Rule.Name == Place.Name && Place.Class >= Rule.MinRank;
        });
    });
    return reached;
}
