/*
 * Composes intensity maps into a 1920 x 1940 bitmap: the 960 x 970 base map, painted once at
 * construction, is drawn doubled, then one 24-pixel icon per mark is centred on its area's pixel,
 * with the epicentre icon last. DrawNow runs the steps in order: sort the marks, look up their
 * pixels, derive the region of interest and a free label corner from the icon placements alone,
 * then paint. The composer keeps the icons and cache key of the bitmap it composed last, so
 * composing into that untouched bitmap again repaints only the old icon squares.
 */
#include "intensitymap/createshindoimage.h"

#include "basemap/drawmaprec.h"
#include "basemap/maplayer.h"
#include "core/log.h"
#include "intensitymap/imagelist.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

constexpr int mapWidth = 960;
constexpr int mapHeight = 970;
constexpr int iconSize = 24;
// RegionOfInterest first grows every region by margin on each side, then widens any side shorter
// than minimumSide.
constexpr int minimumSide = 256;
constexpr int margin = 24;

// A null image here means Qt could not allocate the bitmap; every pixel of a new one starts at 0,
// fully transparent.
QImage NewImage(int Width, int Height, QImage::Format Format)
{
    QImage image(Width, Height, Format);
    if (image.isNull())
        throw std::runtime_error("Out of memory for a " + std::to_string(Width) + " x " + std::to_string(Height)
                                 + " bitmap");
    image.fill(0);
    return image;
}

QImage PaintBaseMap(TMapLayer& MapLayer, const TDrawMapRec& MapColors)
{
    QImage mapBitmap = NewImage(mapWidth, mapHeight, QImage::Format_ARGB32);
    MapLayer.TestMap(MapColors, mapBitmap);
    return mapBitmap;
}

std::vector<QImage> MarkIcons(const std::vector<QImage>& Icons)
{
    // Index 13, the epicentre mark, must exist, so the list needs at least 14 pictures.
    if (Icons.size() <= EpicenterImageIndex)
        throw std::invalid_argument("The icon list holds " + std::to_string(Icons.size()) + " pictures, "
                                    + std::to_string(EpicenterImageIndex + 1) + " needed");
    std::vector<QImage> marks;
    marks.reserve(Icons.size());
    // Null pictures keep their slot so each index still names the same picture. Premultiplied
    // alpha makes every fully transparent pixel exactly 0, the value IsAreaBlank looks for.
    for (const QImage& icon : Icons)
        marks.push_back(icon.isNull() ? icon
                                      : icon.scaled(iconSize, iconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                            .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return marks;
}

bool Inside(const QPoint& P)
{
    return P.x() >= 0 && P.x() < TCreateShindoImage::ImageWidth && P.y() >= 0 && P.y() < TCreateShindoImage::ImageHeight;
}

// With R started inverted, the first point sets all four sides.
void Extend(TRect& R, const QPoint& P)
{
    R.Left = std::min(R.Left, P.x());
    R.Right = std::max(R.Right, P.x());
    R.Top = std::min(R.Top, P.y());
    R.Bottom = std::max(R.Bottom, P.y());
}

// Widens [Low, High) about its middle to at least 256 and moves it back inside [0, Limit).
void EnsureMinimum(int& Low, int& High, int Limit)
{
    if (High - Low >= minimumSide)
        return;
    // Half the shortfall goes to each side, rounded down: [500, 600) gets d = 78 and becomes [422,
    // 678); a width of 101 gets d = 77 and ends at 255.
    const int d = (minimumSide - (High - Low)) / 2;
    Low -= d;
    High += d;
    // A span near an edge is shifted back: [10, 110) becomes [-68, 188), then [0, 256).
    MoveInside(Low, High, Limit);
}

void Normalise(TRect& R)
{
    if (R.Right < R.Left)
        std::swap(R.Left, R.Right);
    if (R.Bottom < R.Top)
        std::swap(R.Top, R.Bottom);
}

// Right and Bottom may reach 1920 and 1940, since they lie just outside the region.
void GrowAndClamp(TRect& R)
{
    R.Left = std::max(R.Left - margin, 0);
    R.Top = std::max(R.Top - margin, 0);
    R.Right = std::min(R.Right + margin, TCreateShindoImage::ImageWidth);
    R.Bottom = std::min(R.Bottom + margin, TCreateShindoImage::ImageHeight);
}


}  // namespace

// Example with Limit 1920: [1700, 1956) becomes [1664, 1920).
void MoveInside(int& Low, int& High, int Limit)
{
    if (Low < 0) {
        High -= Low;
        Low = 0;
    } else if (High > Limit) {
        Low -= High - Limit;
        High = Limit;
    }
}

// Building FBaseMap and FIcons in the initialiser list means a short icon list or a failed base
// map throws before any composer exists.
TCreateShindoImage::TCreateShindoImage(TMapLayer& MapLayer, const TDrawMapRec& MapColors,
                                       const std::vector<QImage>& Icons, int LabelWidth, int LabelHeight)
    : FBaseMap(PaintBaseMap(MapLayer, MapColors))
    , FIcons(MarkIcons(Icons))
    , FLabelWidth(LabelWidth)
    , FLabelHeight(LabelHeight)
{
    LoadAreaCode(FAreaCodeList);
}

void TCreateShindoImage::LookupDispXY(TShindListRec& Mark)
{
    const auto row = std::find_if(FAreaCodeList.begin(), FAreaCodeList.end(),
                                  [&](const TAreaCode& Area) { return Area.AreaName == Mark.Caption; });
    if (row == FAreaCodeList.end()) {
        // A name missing from the table gets pixel (0, 0) and is logged only the first time this
        // composer meets it.
        Mark.DispXY = QPoint(0, 0);
        if (!FUnknownAreas.contains(Mark.Caption)) {
            FUnknownAreas.insert(Mark.Caption);
            WriteLog(QStringLiteral("Not Found!"), Mark.Caption);
        }
        return;
    }
    Mark.DispXY = row->DispXY;
}

std::vector<TCreateShindoImage::TPlacedIcon> TCreateShindoImage::IconsToDraw(
    const std::vector<TShindListRec>& List, const std::optional<QPoint>& Epicenter) const
{
    // Subtracting half the icon size centres each icon: a mark at (500, 600) is drawn from (488,
    // 588).
    const QPoint half(iconSize / 2, iconSize / 2);
    std::vector<TPlacedIcon> icons;
    // List order is drawing order, so after DrawNow's ascending sort stronger intensities cover
    // weaker ones.
    for (const TShindListRec& mark : List)
        if (mark.ImageIndex >= 1 && mark.ImageIndex <= 9)
            icons.emplace_back(mark.DispXY - half, mark.ImageIndex);
    // Added last, the epicentre mark is drawn above every intensity icon.
    if (Epicenter)
        icons.emplace_back(*Epicenter - half, EpicenterImageIndex);
    return icons;
}

std::vector<TPlacedPicture> TCreateShindoImage::Pictures(const std::vector<TPlacedIcon>& Icons) const
{
    std::vector<TPlacedPicture> pictures;
    pictures.reserve(Icons.size());
    for (const auto& [topLeft, index] : Icons)
        pictures.push_back({topLeft, &FIcons[index]});
    return pictures;
}

void TCreateShindoImage::DrawIcons(QImage& Target, const std::vector<TPlacedIcon>& Icons) const
{
    QPainter painter(&Target);
    if (!painter.isActive())
        throw std::runtime_error("Cannot paint on the map bitmap");
    for (const auto& [topLeft, index] : Icons)
        painter.drawImage(topLeft, FIcons[index]);
}

// Paints the base map, doubled, into Target. The map composed last needs it only under its
// icons: there the base map replaces what is there, elsewhere it is still in place. Any other
// bitmap is cleared and painted whole.
void TCreateShindoImage::DrawBaseMap(QImage& Target) const
{
    // Altering a QImage changes its cache key, so a bitmap changed since, or of another size or
    // format, is painted whole.
    const bool composedLast = Target.size() == QSize(ImageWidth, ImageHeight)
        && Target.format() == QImage::Format_ARGB32 && Target.cacheKey() == FComposedKey;
    if (!composedLast)
        Target = NewImage(ImageWidth, ImageHeight, QImage::Format_ARGB32);
    QPainter painter(&Target);
    if (!painter.isActive())
        throw std::runtime_error("Cannot paint on the map bitmap");
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (composedLast) {
        // The clip is the union of the squares of the icons drawn last.
        QRegion squares;
        for (const auto& [topLeft, index] : FDrawnIcons)
            squares += QRect(topLeft, QSize(iconSize, iconSize));
        painter.setClipRegion(squares);
        // Source mode copies base-map pixels, alpha included, over the old icons instead of
        // blending with them, so no trace of them remains.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    }
    painter.drawImage(QRect(0, 0, ImageWidth, ImageHeight), FBaseMap);
}

bool TCreateShindoImage::DrawNow(std::vector<TShindListRec>& List, const QPointF& EpicenterF, QImage& ABitmap,
                                 TRect& ARect, TLabelPosition& LabelPosition)
{
    const std::optional<QPoint> epicenter = EpicenterDispXY(EpicenterF);
    if (List.empty() && !epicenter)
        return false;
    try {
        // A stable sort keeps marks of equal index in the caller's order; List stays sorted, with
        // its DispXY values, even when a later step throws.
        std::stable_sort(List.begin(), List.end(),
                         [](const TShindListRec& A, const TShindListRec& B) { return A.ImageIndex < B.ImageIndex; });
        for (TShindListRec& mark : List)
            LookupDispXY(mark);
        ARect = RegionOfInterest(List, epicenter);

        const std::vector<TPlacedIcon> icons = IconsToDraw(List, epicenter);
        // Judged before anything is painted, so the base map never blocks a corner.
        LabelPosition = FindLabelPosition(Pictures(icons), ARect, FLabelWidth, FLabelHeight);
        // The icons go straight onto the doubled base map: the same picture as laying a layer
        // of them over it.
        DrawBaseMap(ABitmap);
        // Cleared so that, should DrawIcons throw, a half-drawn bitmap cannot pass as the map
        // composed last; 0 is a null image's key, and a null image never has the required size.
        FComposedKey = 0;
        DrawIcons(ABitmap, icons);
        FDrawnIcons = icons;
        FComposedKey = ABitmap.cacheKey();
        return true;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TCreateShindoImage.DrawNow"), QString::fromUtf8(e.what()));
        return false;
    }
}

std::optional<QPoint> EpicenterDispXY(const QPointF& EpicenterF)
{
    const QPoint pixel = LatLonToDispXY(EpicenterF);
    if (pixel.x() <= 0 || !Inside(pixel))
        return std::nullopt;
    return pixel;
}

TRect RegionOfInterest(const std::vector<TShindListRec>& List, const std::optional<QPoint>& Epicenter)
{
    TRect r;
    // With no marks and no epicentre r stays {0, 0, 0, 0} and ends as {0, 0, 256, 256}.
    if (!List.empty()) {
        // Starts inverted so the first point inside sets every side; the epicentre is added as
        // given.
        r = {TCreateShindoImage::ImageWidth, TCreateShindoImage::ImageHeight, 0, 0};
        for (const TShindListRec& mark : List)
            if (Inside(mark.DispXY))
                Extend(r, mark.DispXY);
        if (Epicenter)
            Extend(r, *Epicenter);
    } else if (Epicenter) {
        r = {Epicenter->x(), Epicenter->y(), Epicenter->x() + iconSize, Epicenter->y() + iconSize};
    }
    // Nothing inside leaves the start inverted, which turns it into the whole map.
    Normalise(r);
    // Example: marks at (100, 200) and (300, 260) with the epicentre at (250, 230) give {100, 200,
    // 300, 260}, grown to {76, 176, 324, 284}, then widened to {72, 102, 328, 358}.
    GrowAndClamp(r);
    EnsureMinimum(r.Left, r.Right, TCreateShindoImage::ImageWidth);
    EnsureMinimum(r.Top, r.Bottom, TCreateShindoImage::ImageHeight);
    return r;
}

bool IsAreaBlank(const QImage& Bitmap, const TRect& Area)
{
    // a picture that could not be read draws nothing (and converts to nothing again)
    if (Bitmap.isNull())
        return true;
    // Other depths are converted to ARGB32 once and checked again.
    if (Bitmap.depth() != 32)
        return IsAreaBlank(Bitmap.convertToFormat(QImage::Format_ARGB32), Area);
    // The ends are inclusive and clipped to the bitmap; a rectangle wholly outside leaves the
    // loops empty and counts as blank.
    const int left = std::max(Area.Left, 0);
    const int right = std::min(Area.Right, Bitmap.width() - 1);
    const int top = std::max(Area.Top, 0);
    const int bottom = std::min(Area.Bottom, Bitmap.height() - 1);
    for (int y = top; y <= bottom; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(Bitmap.constScanLine(y));
        // Any set bit, colour as well as alpha, makes the pixel drawn.
        for (int x = left; x <= right; ++x)
            if (row[x] != 0)
                return false;
    }
    return true;
}

bool IsAreaBlank(const std::vector<TPlacedPicture>& Pictures, const TRect& Area)
{
    const TRect inside{std::max(Area.Left, 0), std::max(Area.Top, 0),
                       std::min(Area.Right, TCreateShindoImage::ImageWidth - 1),
                       std::min(Area.Bottom, TCreateShindoImage::ImageHeight - 1)};
    for (const TPlacedPicture& placed : Pictures) {
        const QPoint at = placed.TopLeft;
        // Example: area {0, 0, 99, 29} against an icon at (80, 10) becomes {-80, -10, 19, 19} in
        // the icon, clipped to 0..19 by 0..19.
        if (!IsAreaBlank(*placed.Picture,
                         {inside.Left - at.x(), inside.Top - at.y(), inside.Right - at.x(), inside.Bottom - at.y()}))
            return false;
    }
    return true;
}

TLabelPosition FindLabelPosition(const std::vector<TPlacedPicture>& Pictures, const TRect& R, int LabelWidth,
                                 int LabelHeight)
{
    // Each candidate sits in one corner inside R: with R {72, 102, 328, 358} and a 100 x 30 label,
    // left top is {72, 102, 172, 132} and bottom right {228, 328, 328, 358}.
    const std::pair<TLabelPosition, TRect> candidates[] = {
        {lpLeftTop, {R.Left, R.Top, R.Left + LabelWidth, R.Top + LabelHeight}},
        {lpRightTop, {R.Right - LabelWidth, R.Top, R.Right, R.Top + LabelHeight}},
        {lpBottomRight, {R.Right - LabelWidth, R.Bottom - LabelHeight, R.Right, R.Bottom}},
        {lpBottomLeft, {R.Left, R.Bottom - LabelHeight, R.Left + LabelWidth, R.Bottom}},
    };
    for (const auto& [position, area] : candidates)
        if (IsAreaBlank(Pictures, area))
            return position;
    return lpNone;
}
