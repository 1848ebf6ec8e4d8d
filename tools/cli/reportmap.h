#pragma once

#include "basemap/drawmaprec.h"
#include "feed/jmarec.h"

#include <QImage>

#include <memory>

class TCreateShindoImage;

// A report's map as the viewer shows it in a notification (see BestImageOf). The base map is
// painted once, on first use.
class TReportMap {
public:
    explicit TReportMap(const TDrawMapRec& MapColors);
    ~TReportMap();
    TReportMap(const TReportMap&) = delete;
    TReportMap& operator=(const TReportMap&) = delete;

    // Null when the report has no map; throws when the base map cannot be made.
    QImage RegionOfInterest(const TJmaRec& Rec);

private:
    TDrawMapRec FMapColors;
    std::unique_ptr<TCreateShindoImage> FComposer;
};
