#include "reportmap.h"

#include "app/intensitytree.h"
#include "basemap/maplayer.h"
#include "intensitymap/createshindoimage.h"
#include "intensitymap/imagelist.h"
#include "intensitymap/labelsize.h"

#include <QTreeWidget>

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
    QTreeWidget tree;
    BuildIntensityTree(tree, Rec.Intensity, {});
    std::vector<TShindListRec> marks = CollectAreaMarks(tree);
    QImage bitmap;
    TRect rect;
    TLabelPosition position = lpNone;
    if (!FComposer->DrawNow(marks, QPointF(Rec.Epicenter.X, Rec.Epicenter.Y), bitmap, rect, position))
        return {};
    return bitmap.copy(rect.Left, rect.Top, rect.Width(), rect.Height());
}
