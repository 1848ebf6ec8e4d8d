#pragma once

#include "alert/notifysettings.h"
#include "feed/jmarec.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <deque>

// What one report does, as the rules decide it.
struct TAlertStep {
    bool Notify = false;  // show the earthquake's notification, or update it
    bool Sound = false;  // a new alert, or the maximum intensity rose: sound, run the command
    bool Critical = false;  // the earthquake's maximum intensity is 5- (5弱) or more
    bool Raise = false;  // bring the window forward
    bool NeedsDetails = false;  // an area rule decides: pass the report again once its details are filled
};

// Decides, report by report, which ones alert and how. One earthquake (one "eid") alerts
// once; each later report of it updates that alert, and only a rise of its maximum
// intensity sounds again. No widgets, no clock, no bus: the same reports always give the
// same steps.
class TAlertRules {
public:
    static constexpr std::size_t AwaitedDetailsLimit = 256;

    explicit TAlertRules(TNotifySettings Settings);

    // True when a listed report is one the rules judge at all: alerts are on, and it is
    // neither backlog (it came with the first list read, before anyone was watching) nor a
    // training report.
    bool Considers(const TJmaRec& Rec, bool Backlog) const;

    // A report as it is listed; one the rules do not consider never alerts.
    TAlertStep TakeReport(const TJmaRec& Rec, bool Backlog);

    // The same report once its details (Intensity) are filled. The rules wait for the
    // details of the AwaitedDetailsLimit reports asked for last; an older one's details,
    // whose read failed or never came, decide nothing. A report that TakeReport
    // asked details for is decided here by the area rules; for a report of an earthquake
    // that alerted already, the step says to update the notification (the map is at hand).
    TAlertStep TakeDetails(const TJmaRec& Rec);

    // The identity of the earthquake a report belongs to: its "eid", or the report's own
    // file name when the feed gave none.
    static QString EventKey(const TJmaRec& Rec);

    // Drops what the rules know of an earthquake (by EventKey): a later report of it is judged
    // as that of a new one.
    void Forget(const QString& Key) { FEvents.remove(Key); }

    const TNotifySettings& Settings() const { return FSettings; }

private:
    struct TEvent {
        bool Alerted = false;
        int MaxRank = 0;
        int SoundedRank = 0;
    };

    void Await(const QString& Json);
    bool Awaited(const QString& Json);  // and no longer awaited
    TAlertStep Decide(TEvent& Event, bool Reached) const;
    bool AreaRuleReached(const TObservedIntensity& Intensity) const;

    TNotifySettings FSettings;
    QHash<QString, TEvent> FEvents;
    std::deque<QString> FAwaitingDetails;  // Json of reports whose area rules wait for the details, oldest first
};
