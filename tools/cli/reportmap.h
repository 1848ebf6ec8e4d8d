#pragma once

#include "basemap/drawmaprec.h"
#include "feed/jmarec.h"

#include <QImage>

#include <memory>

class TCreateShindoImage;
class TMapLayer;

// Composes a report's intensity map as the viewer does (the marks of the areas of its
// observed intensities, the epicentre of the record) and cuts out its region of interest. The base map is painted once, on first use.
class TReportMap {
public:
    explicit TReportMap(const TDrawMapRec& MapColors);
    ~TReportMap();
    TReportMap(const TReportMap&) = delete;
    TReportMap& operator=(const TReportMap&) = delete;

    // Null when there is nothing to draw.
    QImage RegionOfInterest(const TJmaRec& Rec);

private:
    TDrawMapRec FMapColors;
    std::unique_ptr<TMapLayer> FLayer;
    std::unique_ptr<TCreateShindoImage> FComposer;
};
