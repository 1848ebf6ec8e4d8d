/*
 * Drives TAlertRules through sequences of reports and detail reads, and checks each returned step
 * as a string of letters. MakeRec builds reports from short specs, and each case starts from a
 * fresh TAlertRules, so no state carries between cases. Within one TAlertRules, reports sharing a
 * non-empty ID are judged as one earthquake: later reports only update it, and they sound only
 * when the intensity rises past what it already reached. Area rules turn a report into a request
 * for details, which TakeDetails then settles against an observed-intensity tree.
 */
#include "alert/alertrules.h"

#include "alert/intensityrank.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// A step as letters: n notify, s sound, c critical, r raise, d details wanted.
std::string Letters(const TAlertStep& Step)
{
    // The letters come in a fixed order, n s c r d, so a whole step compares as one string; an
    // empty string means the report changes nothing.
    std::string text;
    text += Step.Notify ? "n" : "";
    text += Step.Sound ? "s" : "";
    text += Step.Critical ? "c" : "";
    text += Step.Raise ? "r" : "";
    text += Step.NeedsDetails ? "d" : "";
    return text;
}

// One report of a sequence: "eid maxi" plus marks (b backlog, t training, o another kind).
struct Report {
    const char* eid;
    const char* maxi;
    const char* marks = "";
};

TJmaRec MakeRec(const Report& R, int Index)
{
    TJmaRec rec;
    rec.ID = QString::fromUtf8(R.eid);
    // Each report gets its own Json name from its index, so two reports of one earthquake stay
    // distinct records.
    rec.Json = QStringLiteral("r%1.json").arg(Index);
    rec.MaxIntesity = QString::fromUtf8(R.maxi);
    // Marks are found as single letters anywhere in the string, so "bt" means both backlog and
    // training.
    rec.IsTraining = std::string(R.marks).find('t') != std::string::npos;
    rec.ReportType = std::string(R.marks).find('o') != std::string::npos ? rtOthers : rtIntensityOnly;
    return rec;
}

// With starts from the default settings and applies one change, so a case names only what it
// alters.
template <typename Change>
TNotifySettings With(Change Fn)
{
    TNotifySettings settings;
    Fn(settings);
    return settings;
}

bool Backlog(const Report& R)
{
    return std::string(R.marks).find('b') != std::string::npos;
}

TEST(AlertRules, ReportSequences)
{
    // In the same-earthquake case, 3 alerts with ns, and the empty and repeated 3 only update (n).
    // 5- rises past 3, so it sounds, and at rank 5 or above it is critical and raises. The later 4
    // and 5- do not exceed 5-, so they update and keep c but do not sound.
    const struct Case {
        const char* name;
        std::vector<Report> reports;
        // steps[i] is the expected Letters of the step for reports[i]. A bare "5" and the
        // full-width "５強" are not feed forms, so they rank 0 and alert nothing.
        std::vector<std::string> steps;
        // In the area-rule case, MinIntensity stays at its default of 3. Report a at 1 only asks
        // for details (d). b at 3 alerts by itself, and its update at 1 is n. Another report kind,
        // a backlog report and a training report ask for nothing.
        TNotifySettings settings = {};
    } cases[] = {
        {"below, at and above MinIntensity", {{"a", "2"}, {"b", "3"}, {"c", "4"}}, {"", "ns", "ns"}},
        {"critical from 5-", {{"a", "4"}, {"b", "5-"}, {"c", "7"}}, {"ns", "nscr", "nscr"}},
        {"texts that are no intensity", {{"a", ""}, {"b", "震度５弱以上未入電"}, {"c", "5"}, {"d", "５強"}}, {"", "", "", ""}},
        {"backlog and training are silent", {{"a", "7", "b"}, {"b", "7", "t"}, {"c", "7", "bt"}}, {"", "", ""}},
        {"a report after the backlog alerts", {{"a", "5+", "b"}, {"a", "5+"}}, {"", "nscr"}},
        {"same earthquake: updates, sounds only on a rise",
         {{"a", "3"}, {"a", ""}, {"a", "3"}, {"a", "5-"}, {"a", "4"}, {"a", "5-"}},
         {"ns", "n", "n", "nscr", "nc", "nc"}},
        {"an earthquake below the threshold alerts once it reaches it", {{"a", "1"}, {"a", "2"}, {"a", "3"}},
         {"", "", "ns"}},
        {"a training report does not touch a real earthquake", {{"a", "3"}, {"a", "6+", "t"}, {"a", "3"}},
         {"ns", "", "n"}},
        {"disabled", {{"a", "7"}}, {""}, With([](TNotifySettings& S) { S.Enabled = false; })},
        {"MinIntensity 1", {{"a", "1"}, {"b", ""}}, {"ns", ""}, With([](TNotifySettings& S) { S.MinIntensity = 1; })},
        {"Raise never", {{"a", "7"}}, {"nsc"}, With([](TNotifySettings& S) { S.Raise = 0; })},
        {"Raise at 4 raises on the rise only", {{"a", "3"}, {"a", "4"}, {"a", "4"}}, {"ns", "nsr", "n"},
         With([](TNotifySettings& S) { S.Raise = 4; })},
        {"area rules want details of reports not yet alerted",
         {{"a", "1"}, {"b", "3"}, {"b", "1"}, {"c", "1", "o"}, {"d", "1", "b"}, {"e", "1", "t"}},
         {"d", "ns", "n", "", "", ""},
         With([](TNotifySettings& S) { S.Areas = {{QStringLiteral("石川県"), 1}}; })},
    };
    // With Raise at 4, the rise from 3 to 4 raises but is not critical, because 4 is below 5-. A
    // repeat of 4 is no rise, so it is only an update.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh TAlertRules for each case, so the earthquakes of one case are unknown to the
        // next.
        TAlertRules rules(c.settings);
        std::vector<std::string> steps;
        for (std::size_t i = 0; i < c.reports.size(); ++i)
            steps.push_back(Letters(rules.TakeReport(MakeRec(c.reports[i], static_cast<int>(i)), Backlog(c.reports[i]))));
        EXPECT_EQ(steps, c.steps);
    }
}

// Ishikawa observed 5- in its Noto area (Wajima 5-, Nanao 3); one city has not reported.
const char* const IshikawaTree = R"([
  {"Name": "石川県", "MaxInt": "5-", "Area": [
    {"Name": "石川県能登", "MaxInt": "5-", "City": [
      {"Name": "輪島市", "MaxInt": "5-", "IntensityStation": [{"Name": "輪島市門前町走出", "Int": "5-"}]},
      {"Name": "七尾市", "MaxInt": "3"},
      {"Name": "珠洲市", "MaxInt": "震度５弱以上未入電"}]},
    {"Name": "石川県加賀", "MaxInt": "2", "City": {"Name": "金沢市", "MaxInt": "2"}}]},
  {"Name": "富山県", "MaxInt": "3"}])";

// MinIntensity 7 keeps the 5- report from alerting by itself, so only the area rule decides. The
// rule text is split at its first colon into a name and a rank.
TEST(AlertRules, AreaRulesAtEachLevel)
{
    const struct {
        const char* rule;
        bool alerts;
    } cases[] = {
        {"石川県:5-", true},       {"石川県:5+", false},     {"石川県能登:4", true},  {"石川県加賀:3", false},
        {"七尾市:3", true},        {"七尾市:4", false},      {"金沢市:2", true},      {"富山県:3", true},
        {"珠洲市:1", false},       {"輪島市門前町走出:1", false}, {"東京都:1", false},     {"石川:1", false},
    };
    // A rule matches a whole prefecture, area or city name against that level's MaxInt. Noto's
    // area is 5-, so 4 alerts, and a city inside the single City object (not an array) still
    // matches. A city whose MaxInt is the not-reported text ranks 0. Station names are not
    // matched, and a name that is only a prefix of the prefecture's matches nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const QString rule = QString::fromUtf8(c.rule);
        const qsizetype colon = rule.indexOf(u':');
        TNotifySettings settings;
        settings.MinIntensity = 7;
        settings.Areas = {{rule.left(colon), IntensityRankFromSetting(rule.mid(colon + 1))}};
        TAlertRules rules(settings);
        TJmaRec rec = MakeRec({"a", "5-"}, 0);
        EXPECT_EQ(Letters(rules.TakeReport(rec, false)), "d");
        rec.Intensity = TObservedIntensity::Parse(nlohmann::json::parse(IshikawaTree));
        // The c and r follow the report's own 5-: the next test's report at 1, with the same tree,
        // gets only ns.
        EXPECT_EQ(Letters(rules.TakeDetails(rec)), c.alerts ? "nscr" : "");
    }
}

TEST(AlertRules, DetailsOfReportsTheRulesDidNotAskForDecideNothing)
{
    TNotifySettings settings;
    settings.Areas = {{QStringLiteral("石川県"), 1}};
    TAlertRules rules(settings);
    // At 1 the report is below the default MinIntensity of 3, so only the area rule asks for its
    // details.
    TJmaRec rec = MakeRec({"a", "1"}, 0);
    rec.Intensity = TObservedIntensity::Parse(nlohmann::json::parse(IshikawaTree));
    EXPECT_EQ(Letters(rules.TakeDetails(rec)), "");  // never listed
    EXPECT_EQ(Letters(rules.TakeReport(rec, false)), "d");
    EXPECT_EQ(Letters(rules.TakeDetails(rec)), "ns");
    // Once alerted, details say only that the notification can be updated (with the map);
    // so do details asked again, and the area rule sounds no second time.
    EXPECT_EQ(Letters(rules.TakeDetails(rec)), "n");
    // Every broken input reuses ID b. Since none of them alerts, b stays unalerted and TakeReport
    // asks for details again each round. Text that json::accept rejects gives a default
    // TObservedIntensity, and valid JSON of the wrong shape must decide nothing too.
    for (const char* broken : {"", "not json", "{}", "[1, null, {\"Area\": 3}]"}) {
        SCOPED_TRACE(broken);
        TJmaRec other = MakeRec({"b", "1"}, 1);
        ASSERT_EQ(Letters(rules.TakeReport(other, false)), "d");
        other.Intensity = nlohmann::json::accept(broken) ? TObservedIntensity::Parse(nlohmann::json::parse(broken))
                                                         : TObservedIntensity();
        EXPECT_EQ(Letters(rules.TakeDetails(other)), "");
    }
}

// Reads of details that failed or never came are forgotten once enough newer ones wait.
TEST(AlertRules, OnlyTheLatestAskedDetailsAreAwaited)
{
    TNotifySettings settings;
    settings.Areas = {{QStringLiteral("石川県"), 1}};
    TAlertRules rules(settings);
    // One more than the limit. Records with empty IDs are each their own report and each asks for
    // details. The oldest request is dropped first, so the first record's details decide nothing,
    // while the second and the last still alert.
    const int asked = int(TAlertRules::AwaitedDetailsLimit) + 1;
    std::vector<TJmaRec> recs;
    for (int i = 0; i < asked; ++i) {
        recs.push_back(MakeRec({"", "1"}, i));
        ASSERT_EQ(Letters(rules.TakeReport(recs.back(), false)), "d");
        recs.back().Intensity = TObservedIntensity::Parse(nlohmann::json::parse(IshikawaTree));
    }
    EXPECT_EQ(Letters(rules.TakeDetails(recs.front())), "");
    EXPECT_EQ(Letters(rules.TakeDetails(recs[1])), "ns");
    EXPECT_EQ(Letters(rules.TakeDetails(recs.back())), "ns");
}

// A forgotten earthquake is judged as a new one again; the others keep what they reached.
TEST(AlertRules, AForgottenEarthquakeAlertsAfresh)
{
    // Empty settings take the defaults, and 3 reaches the default MinIntensity.
    TAlertRules rules({});
    EXPECT_EQ(Letters(rules.TakeReport(MakeRec({"a", "3"}, 0), false)), "ns");
    EXPECT_EQ(Letters(rules.TakeReport(MakeRec({"b", "3"}, 1), false)), "ns");
    rules.Forget(QStringLiteral("a"));
    // Forgetting an ID that was never seen changes nothing.
    rules.Forget(QStringLiteral("unknown"));
    EXPECT_EQ(Letters(rules.TakeReport(MakeRec({"a", "3"}, 2), false)), "ns");
    // b was kept, so its repeat at 3 is only an update.
    EXPECT_EQ(Letters(rules.TakeReport(MakeRec({"b", "3"}, 3), false)), "n");
}

TEST(AlertRules, AnEarthquakeWithoutEidIsItsOwnReport)
{
    TAlertRules rules({});
    // An empty ID does not group reports, so both alert as new earthquakes.
    TJmaRec first = MakeRec({"", "3"}, 0);
    TJmaRec second = MakeRec({"", "3"}, 1);
    EXPECT_EQ(Letters(rules.TakeReport(first, false)), "ns");
    EXPECT_EQ(Letters(rules.TakeReport(second, false)), "ns");
}

}  // namespace
