#include "alert/alertrules.h"

#include "alert/intensityrank.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// A member that the feed writes as one object or as an array of them, as a list.
std::vector<const nlohmann::json*> Items(const nlohmann::json& Node, const char* Name)
{
    std::vector<const nlohmann::json*> items;
    if (!Node.is_object())
        return items;
    const auto found = Node.find(Name);
    if (found == Node.end())
        return items;
    if (found->is_array()) {
        for (const nlohmann::json& item : *found)
            items.push_back(&item);
    } else {
        items.push_back(&*found);
    }
    return items;
}

QString Text(const nlohmann::json& Node, const char* Name)
{
    if (!Node.is_object())
        return {};
    const auto found = Node.find(Name);
    if (found == Node.end() || !found->is_string())
        return {};
    return QString::fromStdString(found->get<std::string>());
}

}  // namespace

TAlertRules::TAlertRules(TNotifySettings Settings)
    : FSettings(std::move(Settings))
{
}

QString TAlertRules::EventKey(const TJmaRec& Rec)
{
    return Rec.ID.isEmpty() ? Rec.Json : Rec.ID;
}

int TAlertRules::EventMaxRank(const QString& Key) const
{
    const auto found = FEvents.find(Key);
    return found == FEvents.end() ? 0 : found->MaxRank;
}

TAlertStep TAlertRules::TakeReport(const TJmaRec& Rec, bool Backlog)
{
    if (!FSettings.Enabled || Backlog || Rec.IsTraining)
        return {};
    TEvent& event = FEvents[EventKey(Rec)];
    event.MaxRank = std::max(event.MaxRank, IntensityRank(Rec.MaxIntesity));
    const bool reached = FSettings.MinIntensity > 0 && event.MaxRank >= FSettings.MinIntensity;
    TAlertStep step = Decide(event, reached);
    // Reports of other kinds carry no intensity tree.
    if (!event.Alerted && !FSettings.Areas.empty() && Rec.ReportType != rtOthers && !Rec.Json.isEmpty()) {
        FAwaitingDetails.insert(Rec.Json);
        step.NeedsDetails = true;
    }
    return step;
}

TAlertStep TAlertRules::TakeDetails(const TJmaRec& Rec)
{
    const bool awaited = FAwaitingDetails.remove(Rec.Json);
    const auto found = FEvents.find(EventKey(Rec));
    if (found == FEvents.end())
        return {};
    TEvent& event = *found;
    if (event.Alerted) {
        TAlertStep step;
        step.Notify = true;
        step.Critical = event.MaxRank >= LowerFiveRank;
        return step;
    }
    if (!awaited)
        return {};
    return Decide(event, AreaRuleReached(Rec.Intensity));
}

TAlertStep TAlertRules::Decide(TEvent& Event, bool Reached) const
{
    TAlertStep step;
    if (!Event.Alerted && !Reached)
        return step;
    step.Notify = true;
    step.Critical = Event.MaxRank >= LowerFiveRank;
    step.Sound = !Event.Alerted || Event.MaxRank > Event.SoundedRank;
    step.Raise = step.Sound && FSettings.Raise > 0 && Event.MaxRank >= FSettings.Raise;
    Event.Alerted = true;
    Event.SoundedRank = std::max(Event.SoundedRank, Event.MaxRank);
    return step;
}

// True when a prefecture, area or city named by a rule observed at least the rule's
// intensity. Text that is no intensity tree reaches nothing.
bool TAlertRules::AreaRuleReached(const QString& Intensity) const
{
    const QByteArray bytes = Intensity.toUtf8();
    const nlohmann::json tree = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!tree.is_array())
        return false;
    const auto reaches = [this](const nlohmann::json& Node) {
        const QString name = Text(Node, "Name");
        const int rank = IntensityRank(Text(Node, "MaxInt"));
        return rank > 0 && std::any_of(FSettings.Areas.begin(), FSettings.Areas.end(), [&](const TAreaRule& Rule) {
                   return Rule.Name == name && rank >= Rule.MinRank;
               });
    };
    for (const nlohmann::json& pref : tree) {
        if (reaches(pref))
            return true;
        for (const nlohmann::json* area : Items(pref, "Area")) {
            if (reaches(*area))
                return true;
            for (const nlohmann::json* city : Items(*area, "City")) {
                if (reaches(*city))
                    return true;
            }
        }
    }
    return false;
}
