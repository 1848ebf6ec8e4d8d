/*
 * Checks TCreateShindoImage::DrawNow and the helpers it shows through: RegionOfInterest,
 * FindLabelPosition and IsAreaBlank. DrawNow sorts the marks by icon index and places each one by
 * its area name. It draws icons 1 to 9 and then the epicentre on a 1920 x 1940 ARGB32 map, and
 * reports a region of interest and the first free label corner. With nothing to draw it returns
 * false and leaves every output as it was. Unknown area names are logged once per run, and a
 * bitmap left from an earlier call must end up identical to a fresh one.
 */
#include "intensitymap/createshindoimage.h"

#include "basemap/drawmaprec.h"
#include "basemap/maplayer.h"
#include "core/folder.h"
#include "core/log.h"
#include "intensitymap/imagelist.h"
#include "testlog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// The same label size is given to the composers and to FindLabelPosition. Each corner area
// therefore spans labelWidth by labelHeight plus its far row and column.
constexpr int labelWidth = 100;
constexpr int labelHeight = 40;

// A longitude and latitude that the projection puts on Pixel.
QPointF LonLatAt(QPoint Pixel)
{
    // This undoes the map's projection so a test can aim at an exact pixel. x maps linearly to
    // longitude. y maps linearly to an ordinate that atan(sinh) turns back into latitude, and k
    // converts radians to degrees.
    const double k = 0.0174532925;
    const double lon = (Pixel.x() - 960.0) / 69.53149 + 135.57;
    const double ordinate = std::asinh(std::tan(0.62308254225)) - (Pixel.y() + 2 - 970.0) / 3992.879072;
    const double lat = std::atan(std::sinh(ordinate)) / k;
    return {static_cast<float>(lon), static_cast<float>(lat)};
}

TShindListRec Mark(const QString& Caption, int ImageIndex)
{
    TShindListRec mark;
    mark.Caption = Caption;
    mark.ImageIndex = ImageIndex;
    return mark;
}

// Lets the cases write area names as u"" literals.
TShindListRec Mark(const char16_t* Caption, int ImageIndex)
{
    return Mark(QString::fromUtf16(Caption), ImageIndex);
}

// A mark already placed at a pixel, for helpers that take DispXY as given and do not look up
// names.
TShindListRec MarkAt(QPoint Pixel)
{
    TShindListRec mark;
    mark.DispXY = Pixel;
    mark.ImageIndex = 1;
    return mark;
}

// DrawNow treats 0,0 as no epicentre, as the "epicentre alone" and "mark and epicentre" cases show
// by contrast.
const QPointF noEpicenter(0, 0);
// The pixel where 石狩地方北部 is placed, as the sorting test checks.
const QPoint ishikari(1373, 270);

class ComposerTest : public ScratchFolderTest {
protected:
    static void SetUpTestSuite()
    {
        TMapLayer layer;
        composer = std::make_unique<TCreateShindoImage>(layer, TDrawMapRec(), ImageList1(), labelWidth, labelHeight);
    }
    static void TearDownTestSuite() { composer.reset(); }

    struct Result {
        bool done = false;
        QImage bitmap;
        // These start values cannot be real results, so a test can tell whether DrawNow wrote
        // them.
        TRect rect{-1, -1, -1, -1};
        TLabelPosition position = static_cast<TLabelPosition>(-1);
    };

    static Result Compose(std::vector<TShindListRec>& List, QPointF Epicenter)
    {
        Result r;
        r.done = composer->DrawNow(List, Epicenter, r.bitmap, r.rect, r.position);
        return r;
    }

    // Lets a case pass a braced list. DrawNow still sorts and places those marks, but the changes
    // are thrown away.
    static Result Compose(std::vector<TShindListRec>&& List, QPointF Epicenter) { return Compose(List, Epicenter); }

    static inline std::unique_ptr<TCreateShindoImage> composer;
};

TEST_F(ComposerTest, RegionOfInterestOfMarksAndEpicentre)
{
    // A lone mark gets a 256-square region centred on it: 1373,270 gives 1245 to 1501 and 142 to
    // 398. Near an edge the square is moved to stay on the map. An epicentre west of the map or at
    // an absurd longitude is ignored. A mark with an epicentre 430 pixels below it gives a region
    // from 24 above the mark (246) to 24 below the epicentre (724).
    const struct {
        const char* name;
        std::vector<TShindListRec> marks;
        QPointF epicenter;
        TRect rect;
    } cases[] = {
        {"single mark", {Mark(u"石狩地方北部", 3)}, noEpicenter, {1245, 142, 1501, 398}},
        {"mark at the bottom left edge", {Mark(u"沖縄県与那国島", 3)}, noEpicenter, {0, 1684, 256, 1940}},
        {"epicentre alone", {}, LonLatAt({1000, 900}), {884, 784, 1140, 1040}},
        {"unknown name lands at the origin", {Mark(u"どこでもない", 4)}, noEpicenter, {0, 0, 256, 256}},
        {"mark without icon still counts", {Mark(u"石狩地方北部", -1)}, noEpicenter, {1245, 142, 1501, 398}},
        {"epicentre west of the map is absent", {Mark(u"石狩地方北部", 3)}, QPointF(120.0f, 35.0f),
         {1245, 142, 1501, 398}},
        {"epicentre at a longitude of 1e16 is absent", {Mark(u"石狩地方北部", 3)}, QPointF(1.23612e16, 35.0),
         {1245, 142, 1501, 398}},
        {"mark and epicentre",
         {Mark(u"石狩地方北部", 3)},
         LonLatAt({1373, 700}),
         {1245, 246, 1501, 724}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TShindListRec> marks = c.marks;
        const Result r = Compose(marks, c.epicenter);
        ASSERT_TRUE(r.done);
        EXPECT_EQ(r.rect, c.rect) << r.rect.Left << "," << r.rect.Top << "," << r.rect.Right << "," << r.rect.Bottom;
        // The bitmap is the whole map whatever the region; the rect only picks the part to show.
        EXPECT_EQ(r.bitmap.size(), QSize(1920, 1940));
        EXPECT_EQ(r.bitmap.format(), QImage::Format_ARGB32);
    }
}

// Marks outside 0..1919 by 0..1939 are skipped, since 1920 and 1940 already lie outside. With none
// left, the region is the whole map 0,0,1920,1940. A spread wider than 256 gets a 24-pixel margin
// instead of growing: 100..1800 gives 76..1824.
TEST(RegionOfInterest, WidensShiftsAndFallsBackToTheWholeMap)
{
    const struct {
        const char* name;
        std::vector<TShindListRec> marks;
        std::optional<QPoint> epicenter;
        TRect rect;
    } cases[] = {
        {"49 wide grows to 255", {MarkAt({100, 500}), MarkAt({101, 500})}, {}, {0, 372, 255, 628}},
        {"no mark inside the map", {MarkAt({-5, 100}), MarkAt({1920, 100}), MarkAt({100, 1940})}, {},
         {0, 0, 1920, 1940}},
        {"outside marks ignored beside an inside one", {MarkAt({-5, 100}), MarkAt({500, 500})}, {},
         {372, 372, 628, 628}},
        {"wide spread keeps its size", {MarkAt({100, 100}), MarkAt({1800, 1700})}, {}, {76, 76, 1824, 1724}},
        {"epicentre at the right edge", {}, QPoint(1919, 10), {1665, 0, 1920, 256}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRect r = RegionOfInterest(c.marks, c.epicenter);
        EXPECT_EQ(r, c.rect) << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

TEST_F(ComposerTest, NothingToDrawLeavesEverythingUntouched)
{
    // Besides 0,0, the test expects both points to fall off the map, so each call has nothing at
    // all to draw.
    for (const QPointF epicenter : {noEpicenter, QPointF(150.0f, 35.0f), QPointF(135.0f, 10.0f)}) {
        Result r;
        r.bitmap = QImage(4, 4, QImage::Format_ARGB32);
        r.bitmap.fill(0xFF123456);
        std::vector<TShindListRec> none;
        EXPECT_FALSE(composer->DrawNow(none, epicenter, r.bitmap, r.rect, r.position));
        EXPECT_EQ(r.bitmap.size(), QSize(4, 4));
        EXPECT_EQ(r.bitmap.pixel(0, 0), 0xFF123456u);
        EXPECT_EQ(r.rect, (TRect{-1, -1, -1, -1}));
        EXPECT_EQ(r.position, static_cast<TLabelPosition>(-1));
    }
    // Nothing is logged either.
    EXPECT_TRUE(Log().isEmpty());
}

TEST_F(ComposerTest, SortsMarksAndPlacesThemFromTheTable)
{
    // Marks come back sorted by ImageIndex with -1 first. Each is placed from the area table. An
    // unknown name is placed at 0,0 and logged as "Not Found!-" followed by the name.
    std::vector<TShindListRec> marks = {Mark(u"熊本県熊本", 9), Mark(u"石狩地方北部", 1), Mark(u"網走地方", -1),
                                        Mark(u"どこにもない", 5), Mark(u"北見地方", 3)};
    ASSERT_TRUE(Compose(marks, noEpicenter).done);
    const int order[] = {-1, 1, 3, 5, 9};
    for (std::size_t i = 0; i < marks.size(); ++i)
        EXPECT_EQ(marks[i].ImageIndex, order[i]) << i;
    // The expected places go through LatLonToDispXY with fixed coordinates, so only the projection
    // is shared with the code under test.
    EXPECT_EQ(marks[0].DispXY, LatLonToDispXY(QPointF(144.370f, 43.827f)));
    EXPECT_EQ(marks[1].DispXY, ishikari);
    EXPECT_EQ(marks[2].DispXY, LatLonToDispXY(QPointF(143.713f, 43.825f)));
    EXPECT_EQ(marks[3].DispXY, QPoint(0, 0));
    EXPECT_EQ(marks[4].DispXY, LatLonToDispXY(QPointF(130.797f, 32.762f)));
    EXPECT_TRUE(Log().endsWith(QStringLiteral(":Not Found!-どこにもない\r\n"))) << Log().toStdString();
    // Exactly one line: the four known names log nothing.
    EXPECT_EQ(Log().count(u'\n'), 1);
}

// A hostile report may name any number of areas; each unknown one is logged once in a run,
// however often it is named or the report is shown.
TEST_F(ComposerTest, EachUnknownAreaIsLoggedOncePerRun)
{
    // 100000 marks name 1000 unknown areas a hundred times each, and the list is composed twice. A
    // log line per name or per call would show up as more than 1000 lines.
    constexpr int names = 1000;
    std::vector<TShindListRec> marks;
    for (int i = 0; i < 100 * names; ++i)
        marks.push_back(Mark(QStringLiteral("未知の地域%1").arg(i % names), 1 + i % 9));
    marks.push_back(Mark(u"石狩地方北部", 1));
    for (int shown = 0; shown < 2; ++shown) {
        // DrawNow sorts and places the list it is given, so each pass gets a fresh copy.
        std::vector<TShindListRec> copy = marks;
        ASSERT_TRUE(Compose(copy, noEpicenter).done);
    }
    const QStringList lines = Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), names);
    QSet<QString> logged;
    for (const QString& line : lines)
        logged.insert(line.mid(20));
    EXPECT_EQ(logged.size(), names);
    EXPECT_TRUE(logged.contains(QStringLiteral("Not Found!-未知の地域999")));
}

TEST_F(ComposerTest, DrawsOnlyIconsOneToNineHigherOnTopEpicentreOverAll)
{
    // The base map has the mark placed, but index -1 draws no icon.
    const QImage base = Compose({Mark(u"石狩地方北部", -1)}, noEpicenter).bitmap;
    const QImage epicenterIcon = ImageList1()[EpicenterImageIndex];
    const QPoint centre = ishikari;
    const QPoint nearEdge = ishikari + QPoint(-10, 0);

    // Indices outside 1 to 9 draw nothing, so each of these maps equals base.
    for (const int index : {-1, 0, 10, 12, 13}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Compose({Mark(u"石狩地方北部", index)}, noEpicenter).bitmap, base);
    }
    const QImage low = Compose({Mark(u"石狩地方北部", 1)}, noEpicenter).bitmap;
    const QImage high = Compose({Mark(u"石狩地方北部", 9)}, noEpicenter).bitmap;
    EXPECT_NE(low.pixel(nearEdge), base.pixel(nearEdge));
    EXPECT_NE(low.pixel(nearEdge), high.pixel(nearEdge));
    // The icon is centred on the mark, so the pixel 12 right and 12 down lies just outside it.
    EXPECT_EQ(base.pixel(centre + QPoint(12, 12)), low.pixel(centre + QPoint(12, 12))) << "the icon is 24 x 24";
    // Marks are sorted before drawing, so whatever the list order, index 9 ends on top.
    for (const auto& order : {std::vector{9, 1}, std::vector{1, 9}}) {
        const QImage both
            = Compose({Mark(u"石狩地方北部", order[0]), Mark(u"石狩地方北部", order[1])}, noEpicenter).bitmap;
        EXPECT_EQ(both.pixel(nearEdge), high.pixel(nearEdge));
    }

    // The epicentre is drawn after the marks, so on the same pixel it wins over a 9 icon.
    const QPointF atIshikari = LonLatAt(ishikari);
    const QImage crossAlone = Compose({}, atIshikari).bitmap;
    const QImage crossOverSeven = Compose({Mark(u"石狩地方北部", 9)}, atIshikari).bitmap;
    EXPECT_EQ(crossOverSeven.pixel(centre), crossAlone.pixel(centre));
    EXPECT_NE(crossAlone.pixel(centre), base.pixel(centre));
}

TEST_F(ComposerTest, UnknownAreaShowsTheLowerRightQuarterOfItsIcon)
{
    // The unknown area is drawn centred at 0,0, so only its lower right quarter falls on the map.
    // Pixel 5,5 changes, while 13,13 lies beyond the 24 x 24 icon.
    const QImage base = Compose({Mark(u"どこでもない", -1)}, noEpicenter).bitmap;
    const QImage marked = Compose({Mark(u"どこでもない", 9)}, noEpicenter).bitmap;
    EXPECT_NE(marked.pixel(5, 5), base.pixel(5, 5));
    EXPECT_EQ(marked.pixel(13, 13), base.pixel(13, 13));
}

// A bitmap composed before is painted over only where its icons were: the outcome must be
// the very map a fresh bitmap gets, whatever was shown before.
TEST_F(ComposerTest, ComposingOverTheLastMapGivesTheSameMapAsComposingAfresh)
{
    TMapLayer layer;
    // This composer keeps getting the bitmap it drew last, while the shared composer gets a new
    // QImage each time. Every step must give identical images.
    TCreateShindoImage reusing(layer, TDrawMapRec(), ImageList1(), labelWidth, labelHeight);
    const auto draw = [](TCreateShindoImage& Composer, std::vector<TShindListRec> Marks, QPointF Epicenter,
                         QImage& Bitmap) {
        TRect rect;
        TLabelPosition position = lpNone;
        return Composer.DrawNow(Marks, Epicenter, Bitmap, rect, position);
    };
    const QPointF atIshikari = LonLatAt(ishikari);
    // The steps add and remove icons, show the epicentre alone and put an icon at the corner.
    // Every kind of leftover must be painted over.
    const std::vector<std::pair<std::vector<TShindListRec>, QPointF>> sequence = {
        {{Mark(u"石狩地方北部", 9), Mark(u"石狩地方南部", 3)}, noEpicenter},
        {{Mark(u"石狩地方北部", 1)}, atIshikari},
        {{}, atIshikari},
        {{Mark(u"どこでもない", 7), Mark(u"石狩地方南部", 5)}, noEpicenter},
        {{Mark(u"石狩地方南部", 2)}, noEpicenter},
    };
    QImage reused;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(draw(reusing, sequence[i].first, sequence[i].second, reused));
        QImage fresh;
        ASSERT_TRUE(draw(*composer, sequence[i].first, sequence[i].second, fresh));
        EXPECT_EQ(reused, fresh);
    }
    // a bitmap changed by someone else is painted whole again
    reused.fill(0);
    ASSERT_TRUE(draw(reusing, sequence[0].first, noEpicenter, reused));
    QImage fresh;
    ASSERT_TRUE(draw(*composer, sequence[0].first, noEpicenter, fresh));
    EXPECT_EQ(reused, fresh);
}

TEST_F(ComposerTest, LabelGoesToTheFirstFreeCorner)
{
    // A single mark sits in the middle of its 256 x 256 region: every corner is free.
    EXPECT_EQ(Compose({Mark(u"石狩地方北部", 3)}, noEpicenter).position, lpLeftTop);
    // A mark drawn at the region's top left corner (unknown names land at the origin).
    EXPECT_EQ(Compose({Mark(u"どこでもない", 3)}, noEpicenter).position, lpRightTop);
    // The same mark without an icon covers nothing.
    EXPECT_EQ(Compose({Mark(u"どこでもない", -1)}, noEpicenter).position, lpLeftTop);
}

TEST(FindLabelPosition, TakesCornersInOrderAndCountsTheEdgeRowAndColumn)
{
    // The region runs from 100 to 356, so its last pixel is 355. A dot at 100 + labelWidth or 100
    // + labelHeight still blocks the left top, while 201,141 does not. Corners are tried left top,
    // right top, bottom right, bottom left; with all four taken the result is lpNone.
    const TRect region{100, 100, 356, 356};
    const QPoint leftTop(100, 100), rightTop(355, 100), bottomRight(355, 355), bottomLeft(100, 355);
    const struct {
        const char* name;
        std::vector<QPoint> dots;
        TLabelPosition position;
    } cases[] = {
        {"empty", {}, lpLeftTop},
        {"left top taken", {leftTop}, lpRightTop},
        {"left top right edge column included", {QPoint(100 + labelWidth, 100)}, lpRightTop},
        {"left top bottom row included", {QPoint(100, 100 + labelHeight)}, lpRightTop},
        {"just beyond the left top area", {QPoint(101 + labelWidth, 101 + labelHeight)}, lpLeftTop},
        {"two top corners taken", {leftTop, rightTop}, lpBottomRight},
        {"three taken", {leftTop, rightTop, bottomRight}, lpBottomLeft},
        {"all four taken", {leftTop, rightTop, bottomRight, bottomLeft}, lpNone},
    };
    QImage dot(1, 1, QImage::Format_ARGB32);
    // A dot with alpha 1 and no colour still counts as taken.
    dot.fill(0x01000000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TPlacedPicture> dots;
        for (const QPoint& at : c.dots)
            dots.push_back({at, &dot});
        EXPECT_EQ(FindLabelPosition(dots, region, labelWidth, labelHeight), c.position);
    }
}

TEST(IsAreaBlank, PicturesCountOnlyWhereTheyHoldPixelsInsideTheMap)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(0);
    picture.setPixel(3, 3, 0x01000000);
    QImage empty(4, 4, QImage::Format_ARGB32);
    empty.fill(0);
    // Pictures are placed by their top left corner, and area bounds are inclusive, so
    // {13,13,13,13} is just the set pixel of a picture at 10,10. The map is 1920 wide: 1917 + 3
    // lands past it and is ignored, while 1916 + 3 = 1919 counts. A picture at -3,-3 puts its
    // pixel at 0,0.
    const struct {
        const char* name;
        std::vector<TPlacedPicture> pictures;
        TRect area;
        bool blank;
    } cases[] = {
        {"the pixel inside", {{{10, 10}, &picture}}, {13, 13, 13, 13}, false},
        {"beside the pixel", {{{10, 10}, &picture}}, {10, 10, 12, 12}, true},
        {"a later picture does not hide an earlier pixel", {{{10, 10}, &picture}, {{10, 10}, &empty}},
         {0, 0, 20, 20}, false},
        {"pixel beyond the map's right edge", {{{1917, 0}, &picture}}, {1900, 0, 1930, 10}, true},
        {"pixel on the map's last column", {{{1916, 0}, &picture}}, {1900, 0, 1930, 10}, false},
        {"picture hanging off the top left", {{{-3, -3}, &picture}}, {0, 0, 0, 0}, false},
        {"no pictures", {}, {0, 0, 1919, 1939}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAreaBlank(c.pictures, c.area), c.blank);
    }
}

TEST(IsAreaBlank, PixelsOutsideTheBitmapAndInvertedAreasAreBlank)
{
    QImage bitmap(20, 20, QImage::Format_ARGB32);
    bitmap.fill(0);
    // Only pixel 19,19 is set, in blue with zero alpha, yet it still makes an area that holds it
    // not blank. An area reaching past the bitmap is clipped to it, and an inverted area holds
    // nothing.
    bitmap.setPixel(19, 19, 0x00000001);
    const struct {
        const char* name;
        TRect area;
        bool blank;
    } cases[] = {
        {"holds the only pixel", {10, 10, 19, 19}, false},
        {"reaches past the bitmap", {15, 15, 40, 40}, false},
        {"stops one short", {0, 0, 18, 18}, true},
        {"wholly outside", {20, 0, 30, 30}, true},
        {"inverted", {19, 19, 10, 10}, true},
        {"negative start", {-10, -10, 5, 5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsAreaBlank(bitmap, c.area), c.blank);
    }
    EXPECT_TRUE(IsAreaBlank(QImage(), {0, 0, 19, 19})) << "a picture that could not be read";
}

TEST(TCreateShindoImage, RefusesAnIconListWithoutTheEpicentre)
{
    TMapLayer layer;
    std::vector<QImage> icons = ImageList1();
    // Cutting the list to EpicenterImageIndex entries removes the epicentre icon and any after it,
    // so the constructor throws std::invalid_argument.
    icons.resize(EpicenterImageIndex);
    EXPECT_THROW(TCreateShindoImage(layer, TDrawMapRec(), icons, labelWidth, labelHeight), std::invalid_argument);
}

}  // namespace
