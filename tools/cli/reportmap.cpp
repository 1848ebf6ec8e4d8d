#include "reportmap.h"

#include "basemap/maplayer.h"
#include "intensitymap/areamarks.h"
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
    if (!FComposer) {
        FLayer = std::make_unique<TMapLayer>();
        const TLabelSize label = MeasureLabelSize();
        FComposer = std::make_unique<TCreateShindoImage>(*FLayer, FMapColors, ImageList1(), label.LabelWidth,
                                                         label.LabelHeight);
    }
    std::vector<TShindListRec> marks = AreaMarks(Rec.Intensity);
    QImage bitmap;
    TRect rect;
    TLabelPosition position = lpNone;
    if (!FComposer->DrawNow(marks, QPointF(Rec.Epicenter.X, Rec.Epicenter.Y), bitmap, rect, position))
        return {};
    return bitmap.copy(rect.Left, rect.Top, rect.Width(), rect.Height());
}
