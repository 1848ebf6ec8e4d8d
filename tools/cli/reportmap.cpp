/*
 * Turns a report into the map picture the viewer uses in notifications, keeping one composer that
 * holds the base map between calls.
 */
#include "reportmap.h"

#include "basemap/maplayer.h"
#include "intensitymap/bestimage.h"
#include "intensitymap/createshindoimage.h"
#include "intensitymap/imagelist.h"
#include "intensitymap/labelsize.h"

TReportMap::TReportMap(const TDrawMapRec& MapColors)
    : FMapColors(MapColors)
{
}

TReportMap::~TReportMap() = default;

QImage TReportMap::RegionOfInterest(const TJmaRec& Rec)
{
    // The composer is made on the first call only, so a batch of reports pays for the base map
    // once.
    if (!FComposer) {
        TMapLayer layer;
        const TLabelSize label = MeasureLabelSize();
        FComposer = std::make_unique<TCreateShindoImage>(layer, FMapColors, ImageList1(), label.LabelWidth,
                                                         label.LabelHeight);
    }
    return BestImageOf(*FComposer, Rec);
}
