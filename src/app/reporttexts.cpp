/*
 * Builds the texts and numbers the window shows for a report. These are the list item's two lines
 * and its picture index, the "index / count" label, and the width of the summary grid's value
 * column.
 */
#include "app/reporttexts.h"

#include "intensitymap/imagelist.h"

#include <algorithm>

int ListImageIndex(const TJmaRec& Rec)
{
    // Training is checked before the report type, so a training report always gets 11, whatever
    // its type.
    if (Rec.IsTraining)
        return 11;
    switch (Rec.ReportType) {
    case rtOthers:
    case rtEpicenterChanged:
        return 10;
    case rtEpicenterOnly:
        return 16;
    case rtTeleseism:
        return 15;
    case rtNormal:
    case rtIntensityOnly:
        // Normal and intensity-only reports fall through to the picture of their maximum
        // intensity.
        break;
    }
    return ShindoToImageIndex(Rec.MaxIntesity);
}

TListItemTexts ListItemTexts(const TJmaRec& Rec, const QLocale& Locale)
{
    TListItemTexts item;
    // A report whose title equals the normal title gets its time with the epicentre, and a detail
    // of magnitude, latitude, longitude and depth. Every other report gets its time and its title.
    if (Rec.Title == ReportTitles[rtNormal]) {
        item.Text = FormatReportTime(Rec.OccurTime, Locale, false, false) + u' ' + Rec.EpicenterName;
        item.Detail = u'M' + FixedOneDecimal(Rec.Magnitude, 2, Locale) + QStringLiteral("  ")
            + FixedOneDecimal(Rec.Epicenter.Y, 3, Locale) + QStringLiteral("N ")
            + FixedOneDecimal(Rec.Epicenter.X, 4, Locale) + QStringLiteral("E  ") + Rec.Depth;
    } else {
        item.Text = FormatReportTime(Rec.OccurTime, Locale, false, true);
        item.Detail = Rec.Title;
    }
    item.ImageIndex = ListImageIndex(Rec);
    return item;
}

QString CountLabelText(int Selected, int Count)
{
    // For example, Selected 2 with Count 10 gives "3 / 10", and Selected -1 gives "10".
    if (Selected >= 0)
        return QStringLiteral("%1 / %2").arg(Selected + 1).arg(Count);
    return QString::number(Count);
}

double ValueColumnWidth(double GridWidth, double FirstColumnWidth)
{
    // For example, a grid of 300 with a first column of 120 gives 156, and a grid of 100 with a
    // first column of 90 gives 0.
    return std::max(0.0, GridWidth - FirstColumnWidth - 24);
}
