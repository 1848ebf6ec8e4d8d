/*
 * Checks the built-in coded map: raw RGB rows of 960 x 970 pixels whose channels give each pixel's
 * class and depth. The suite copies the bytes once into a QImage, and every test reads that copy
 * through Classify. Classify takes green as Japanese land (or a border when red is set and blue is
 * not), blue without green as sea, and red alone as foreign land. Known places are projected onto
 * the image with MapPixel, while the resource loader and the release of held memory are checked
 * separately from the image.
 */
#include "basemap/mapdata.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// The coded image's frame: the composed map's Mercator projection at half scale.
QPoint MapPixel(double Lon, double Lat)
{
    // Longitude maps linearly, and latitude maps through the Mercator ordinate asinh(tan(lat))
    // taken relative to a reference latitude. The full-scale result is then halved by integer
    // division to land in the coded image's frame.
    const double x = std::nearbyint((Lon - 135.57) * 69.53149 + 960.0);
    const double y = std::nearbyint((std::asinh(std::tan(Lat * 0.0174532925)) - std::asinh(std::tan(0.62308254225))) *
                                        (-3992.879072) +
                                    970.0) -
                     2;
    return {static_cast<int>(x) / 2, static_cast<int>(y) / 2};
}

QRgb CodedPixel(const TCodedMap& Map, int X, int Y)
{
    // Pixels are three bytes in R, G, B order, and rows start BytesPerLine apart.
    const uchar* p = Map.Bits + Y * Map.BytesPerLine + 3 * X;
    return qRgb(p[0], p[1], p[2]);
}

enum class Surface { Sea, Japan, Foreign, Border, None };

Surface Classify(QRgb Code)
{
    const int r = qRed(Code), g = qGreen(Code), b = qBlue(Code);
    if (g > 0)
        return r > 0 && b == 0 ? Surface::Border : Surface::Japan;
    if (b > 0)
        return Surface::Sea;
    return r > 0 ? Surface::Foreign : Surface::None;
}

class MapData : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Coded = BuiltInMapData();
        // A null map leaves the image null, so the loops below do nothing and the size test's
        // assertion reports the fault.
        if (Coded.IsNull())
            return;
        Image = QImage(Coded.Width, Coded.Height, QImage::Format_RGB888);
        // Copied row by row, since QImage's own stride need not equal BytesPerLine.
        for (int y = 0; y < Coded.Height; ++y)
            std::memcpy(Image.scanLine(y), Coded.Bits + y * Coded.BytesPerLine, Coded.Width * 3);
    }
    static inline TCodedMap Coded;
    static inline QImage Image;
};

TEST_F(MapData, IsBuiltInAsRawRowsOfTheMapSize)
{
    ASSERT_FALSE(Coded.IsNull()) << "the resource must be 960 x 970 x 3 bytes, stored without compression";
    EXPECT_EQ(Coded.Width, 960);
    EXPECT_EQ(Coded.Height, 970);
    EXPECT_EQ(Coded.BytesPerLine, 960 * 3);
    EXPECT_EQ(Image.pixel(0, 0), CodedPixel(Coded, 0, 0));
    EXPECT_EQ(Image.pixel(959, 969), CodedPixel(Coded, 959, 969));
}

TEST_F(MapData, ChannelValuesStayInTheirRanges)
{
    int none = 0, borders = 0, badSea = 0, badJapan = 0, badForeign = 0, badBorder = 0;
    for (int y = 0; y < Image.height(); ++y) {
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb code = Image.pixel(x, y);
            switch (Classify(code)) {
            case Surface::None: ++none; break;
            // Each out-of-range pixel adds 1. Sea needs blue of at least 4 and no red, Japan needs
            // green of at least 2 and no red, foreign land needs red of at least 57, and borders
            // need red from 81 to 212.
            case Surface::Sea: badSea += qBlue(code) < 4 || qRed(code) != 0; break;
            case Surface::Japan: badJapan += qGreen(code) < 2 || qRed(code) != 0; break;
            case Surface::Foreign: badForeign += qRed(code) < 57; break;
            case Surface::Border:
                ++borders;
                badBorder += qRed(code) < 81 || qRed(code) > 212;
                break;
            }
        }
    }
    EXPECT_EQ(none, 0);
    EXPECT_EQ(badSea, 0);
    EXPECT_EQ(badJapan, 0);
    EXPECT_EQ(badForeign, 0);
    EXPECT_EQ(badBorder, 0);
    EXPECT_GE(borders, 2000);
}

TEST_F(MapData, KnownPlaces)
{
    struct Place {
        const char* Name;
        double Lon, Lat;
        Surface Expected;
    } places[] = {
        {"Tokyo", 139.69, 35.69, Surface::Japan},      {"Sapporo", 141.35, 43.06, Surface::Japan},
        {"Kyoto", 135.57, 35.3, Surface::Japan},       {"Etorofu", 147.9, 45.0, Surface::Japan},
        {"Seoul", 126.98, 37.57, Surface::Foreign},      {"Vladivostok", 132.0, 43.3, Surface::Foreign}, {"Pacific at 140E 30N", 140.0, 30.0, Surface::Sea},
        {"Sea of Japan", 135.0, 40.0, Surface::Sea},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.Name);
        const QPoint at = MapPixel(p.Lon, p.Lat);
        Surface got = Classify(Image.pixel(at));
        // A border code carries green, so it lies on Japanese land and counts as Japan here.
        if (got == Surface::Border)
            got = Surface::Japan;
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(p.Expected)) << "pixel " << at.x() << "," << at.y();
    }
}

TEST_F(MapData, CoastalSeaIsBrightest)
{
    int coastal = 0, bright = 0;
    // The outer frame is skipped so that every pixel tested has all four neighbours.
    for (int y = 1; y + 1 < Image.height(); ++y) {
        for (int x = 1; x + 1 < Image.width(); ++x) {
            if (Classify(Image.pixel(x, y)) != Surface::Sea)
                continue;
            const QPoint around[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            bool nearLand = false;
            for (const QPoint& n : around)
                nearLand = nearLand || Classify(Image.pixel(n)) != Surface::Sea;
            if (nearLand) {
                ++coastal;
                // A sea pixel next to any non-sea pixel must carry the top blue value, 255.
                bright += qBlue(Image.pixel(x, y)) == 255;
            }
        }
    }
    EXPECT_GT(coastal, 0);
    EXPECT_EQ(bright, coastal);
}

TEST(MapDataResource, OnlyRawBytesOfTheMapSizeAreReadInPlace)
{
    struct Case {
        const char* Path;
        bool Null;
        const char* Fault;
    } cases[] = {
        {":/MapData", false, ""},
        {":/test/data/short.rgb", true, "holds 6 bytes, not the 2793600 of a 960 x 970 map"},
        {":/test/data/packed.rgb", true, "is stored compressed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        QString fault = QStringLiteral("unset");
        // The fault is preset to a non-empty text so that the success case proves the loader
        // clears it. The only size accepted is 960 x 970 x 3 = 2793600 bytes.
        const TCodedMap map = CodedMapResource(QString::fromUtf8(c.Path), &fault);
        EXPECT_EQ(map.IsNull(), c.Null);
        if (c.Null)
            EXPECT_TRUE(fault.contains(QString::fromUtf8(c.Fault))) << fault.toStdString();
        else
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
    EXPECT_THROW(CodedMapResource(QStringLiteral(":/test/none.rgb")), std::runtime_error);
}

// Only the program's own pages may be dropped: memory of the heap would come back as zeros.
TEST(MapDataRelease, LeavesAMapHeldElsewhereAlone)
{
    // Sixty-four map-width rows filled with 0x7f; after the call, every byte must still be 0x7f.
    const QByteArray bytes(960 * 3 * 64, '\x7f');
    const TCodedMap held{reinterpret_cast<const uchar*>(bytes.constData()), 960, 64, 960 * 3};
    ReleaseMapData(held);
    EXPECT_EQ(bytes.count('\x7f'), bytes.size());
}

}  // namespace
