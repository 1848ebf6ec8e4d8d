/*
 * Checks AlertSummary and AlertBody for three reports: a full one, an early intensity report
 * without epicentre or magnitude, and one whose maximum is not a rank.
 */
#include "alert/alerter.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

TEST(AlertTexts, SummaryAndBody)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    TJmaRec quake;
    quake.Title = QStringLiteral("震源・震度情報");
    quake.EpicenterName = QStringLiteral("能登半島沖");
    quake.EpicenterCode = 495;
    quake.OccurTime = QDateTime(QDate(2024, 1, 1), QTime(16, 10), QTimeZone::utc());
    // Given as longitude then latitude: the body prints 37.5N 137.3E, with 137.27 rounded to one
    // decimal.
    quake.Epicenter = {137.27f, 37.5f};
    quake.Depth = QStringLiteral("10km");
    quake.Magnitude = 7.6f;
    quake.MaxIntesity = QStringLiteral("7");

    TJmaRec early;  // an early intensity report: no epicentre, no magnitude yet
    early.ReportType = rtIntensityOnly;
    early.Title = QStringLiteral("震度速報");
    early.OccurTime = quake.OccurTime;
    early.MaxIntesity = QStringLiteral("5+");

    TJmaRec unknown = early;
    unknown.MaxIntesity = QStringLiteral("震度５弱以上未入電");

    const struct {
        const char* name;
        const TJmaRec& rec;
        const char* summary;
        const char* body;
    } cases[] = {
        {"full report", quake, "震度7 能登半島沖", "2024/01/01 16:10\nM7.6   最大 7\n37.5N 137.3E 10km"},
        {"no epicentre yet", early, "震度5強 震度速報", "2024/01/01 16:10\n最大 5+"},
        {"intensity not known", unknown, "震度速報", "2024/01/01 16:10\n最大 震度５弱以上未入電"},
    };
    // The summary puts the rank's display text (5+ shows as 5強) before the epicentre name, or
    // before the title when there is no epicentre. With no rank, the summary is the title alone.
    // The body keeps the feed text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlertSummary(c.rec), QString::fromUtf8(c.summary));
        EXPECT_EQ(AlertBody(c.rec), QString::fromUtf8(c.body));
    }
}

}  // namespace
