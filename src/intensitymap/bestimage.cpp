/*
 * Chooses the marks a report's kind calls for, has the composer draw them with the epicentre, and
 * crops the composed map.
 */
#include "intensitymap/bestimage.h"

#include "intensitymap/areamarks.h"

#include <QPointF>
#include <QRect>

#include <vector>

QImage BestImageOf(TCreateShindoImage& Composer, const TJmaRec& Rec)
{
    std::vector<TShindListRec> marks;
    if (Rec.ReportType == rtNormal || Rec.ReportType == rtIntensityOnly) {
        marks = AreaMarks(Rec.Intensity);
        if (marks.empty())
            return {};
    } else if (Rec.ReportType != rtEpicenterOnly) {
        return {};
    }
    QImage bitmap;
    TRect interest;
    TLabelPosition position = lpNone;
    if (!Composer.DrawNow(marks, QPointF(Rec.Epicenter.X, Rec.Epicenter.Y), bitmap, interest, position))
        return {};
    // Copies out only the region of interest from the 1920 x 1940 composed bitmap.
    return bitmap.copy(QRect(interest.Left, interest.Top, interest.Width(), interest.Height()));
}
