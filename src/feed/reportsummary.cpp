/*
 * Builds the words and numbers that describe a report: the locale's separators, clock and date
 * texts, one-decimal numbers and the four summary rows. SummaryRows uses the occurrence time for
 * earthquake reports and the report time for rtOthers. FormatReportTime shows an invalid value as
 * the feed's zero date. Latitude, longitude and magnitude go through FixedOneDecimal, so each is
 * shown with the locale's decimal mark.
 */
#include "feed/reportsummary.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

// Returns the first character that is not a letter, a quote or a space: "dd.MM.yyyy" gives '.'.
// Non-letters inside quoted literal text still count.
QChar FirstSeparator(const QString& Format, QChar Fallback)
{
    for (const QChar c : Format) {
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
            return c;
    }
    return Fallback;
}

QString Pad2(int Value)
{
    return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0'));
}

// The zero date-time of the feed records: 1899-12-30, midnight.
const QDateTime ZeroTime(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());

const QString TrainingMark = QStringLiteral("(訓練)");

// Latitude is shown to three significant digits and longitude to four, each followed by a space. A
// zero value leaves that part out, and a negative one is shown as its absolute value with S or W.
QString PositionText(const TPointF& Epicenter, const QLocale& Locale)
{
    QString text;
    if (Epicenter.Y > 0)
        text += FixedOneDecimal(Epicenter.Y, 3, Locale) + QStringLiteral("N ");
    else if (Epicenter.Y < 0)
        text += FixedOneDecimal(-Epicenter.Y, 3, Locale) + QStringLiteral("S ");
    if (Epicenter.X > 0)
        text += FixedOneDecimal(Epicenter.X, 4, Locale) + QStringLiteral("E ");
    else if (Epicenter.X < 0)
        text += FixedOneDecimal(-Epicenter.X, 4, Locale) + QStringLiteral("W ");
    return text;
}

}  // namespace

QChar DateSeparator(const QLocale& Locale)
{
    return FirstSeparator(Locale.dateFormat(QLocale::ShortFormat), u'/');
}

QChar TimeSeparator(const QLocale& Locale)
{
    return FirstSeparator(Locale.timeFormat(QLocale::ShortFormat), u':');
}

QString ClockText(const QTime& Time, QChar Separator, bool WithSeconds)
{
    QString text = Pad2(Time.hour()) + Separator + Pad2(Time.minute());
    if (WithSeconds)
        text += Separator + Pad2(Time.second());
    return text;
}

QString FormatReportTime(const TDateTime& Time, const QLocale& Locale, bool WithYear, bool WithSeconds)
{
    const QDateTime t = Time.isValid() ? Time : ZeroTime;
    const QDate date = t.date();
    const QChar ds = DateSeparator(Locale);
    QString text;
    if (WithYear)
        text += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + ds;
    text += Pad2(date.month()) + ds + Pad2(date.day()) + u' ';
    return text + ClockText(t.time(), TimeSeparator(Locale), WithSeconds);
}

QString FixedOneDecimal(double Value, int Precision, const QLocale& Locale)
{
    int decimals = 1;
    // Zero and non-finite values keep one decimal.
    if (Value != 0 && std::isfinite(Value)) {
        // Example (1234, 2): the exponent is 3, so decimals is -2 and the value is rounded to
        // hundreds, giving "1200.0". Example (12.34, 2): decimals is 0, giving "12" plus ".0".
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(Value))));
        decimals = std::min(1, Precision - 1 - exponent);
    }
    QString text;
    if (decimals >= 0) {
        text = QString::number(Value, 'f', decimals);
    } else {
        const double unit = std::pow(10.0, -decimals);
        text = QString::number(std::round(Value / unit) * unit, 'f', 0);
    }
    if (decimals < 1)
        text += QStringLiteral(".0");
    // A value that rounds to zero, such as -0.04 at one decimal, prints "-0.0". When every
    // character but the sign and the point is a zero, the sign is dropped.
    if (text.startsWith(u'-') && text.count(u'0') == text.size() - 2)
        text.remove(0, 1);
    return text.replace(u'.', Locale.decimalPoint());
}

TSummaryRows SummaryRows(const TJmaRec& Rec, const QLocale& Locale)
{
    TSummaryRows rows;
    // rtOthers reports go to the text page with only row 0 filled: the report time, then the
    // training mark after a space.
    if (Rec.ReportType == rtOthers) {
        rows.TextPage = true;
        rows.Row0Title = ReportTimeTitle;
        rows.Values[0] = FormatReportTime(Rec.ReportTime, Locale, true, false);
        if (Rec.IsTraining)
            rows.Values[0] += u' ' + TrainingMark;
        return rows;
    }
    rows.Row0Title = OccurTimeTitle;
    rows.Values[0] = FormatReportTime(Rec.OccurTime, Locale, true, false);
    // Here the mark follows the time with no space between.
    if (Rec.IsTraining)
        rows.Values[0] += TrainingMark;
    if (!Rec.EpicenterName.isEmpty())
        rows.Values[1] = Rec.EpicenterName + QStringLiteral(" (") + QString::number(Rec.EpicenterCode) + u')';
    rows.Values[2] = PositionText(Rec.Epicenter, Locale) + Rec.Depth;
    // A zero magnitude leaves out the M part. Values[3] then starts with " 最大 " when there is a
    // maximum intensity.
    if (Rec.Magnitude != 0)
        rows.Values[3] = u'M' + FixedOneDecimal(Rec.Magnitude, 2, Locale) + QStringLiteral("  ");
    if (!Rec.MaxIntesity.isEmpty())
        rows.Values[3] += QStringLiteral(" 最大 ") + Rec.MaxIntesity;
    return rows;
}
