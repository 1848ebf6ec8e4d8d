/*
 * Collects the shown areas that lie under prefectures read to the end. complete carries the latest
 * prefecture's flag, and cities and stations are passed over.
 */
#include "intensitymap/areamarks.h"

std::vector<TShindListRec> AreaMarks(const TObservedIntensity& Intensity)
{
    std::vector<TShindListRec> marks;
    bool complete = false;
    Intensity.ForEach([&](const TObservedPlace& Place) {
        if (Place.Level == TObservedPlace::Prefecture)
            complete = Place.Complete;
        else if (Place.Level == TObservedPlace::Area && complete)
            marks.push_back(TShindListRec{Place.Class, {}, {}, Place.Name.toString()});
    });
    return marks;
}
