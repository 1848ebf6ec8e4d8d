/*
 * Checks which reports BestImageOf draws a map for. Normal and intensity reports need intensity
 * marks, and epicentre reports need an epicentre set. Distant, changed-epicentre and other reports
 * get none. Any map returned is smaller than the full image. One composer is built for the whole
 * suite and every case draws through it.
 */
#include "intensitymap/bestimage.h"

#include "basemap/drawmaprec.h"
#include "basemap/maplayer.h"
#include "feed/details.h"
#include "intensitymap/imagelist.h"
#include "testlog.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

namespace {

class BestImageTest : public ScratchFolderTest {
protected:
    static void SetUpTestSuite()
    {
        TMapLayer layer;
        composer = std::make_unique<TCreateShindoImage>(layer, TDrawMapRec(), ImageList1(), 100, 40);
    }
    static void TearDownTestSuite() { composer.reset(); }

    // A report with the observed intensities of a stored detail document (or none) and an
    // epicentre on the map (or none).
    static TJmaRec Report(TReportType Type, bool Marks, bool Epicentre)
    {
        // Marks come from a stored detail document through FillDetails. An epicentre of 0,0 is
        // what the composer tests use for none.
        TJmaRec rec;
        if (Marks) {
            QFile file(QStringLiteral(TAVREL_TEST_DATA "/20260728162848_20260728162718_VXSE51_0.json"));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(FillDetails(rec, file.readAll()));
        }
        rec.ReportType = Type;
        rec.Epicenter = Epicentre ? TPointF{139.7f, 35.7f} : TPointF{0, 0};
        return rec;
    }

    static inline std::unique_ptr<TCreateShindoImage> composer;
};

// A normal report without an epicentre still gets a map from its marks. A distant quake or a
// changed epicentre gets none even with both marks and an epicentre.
TEST_F(BestImageTest, OnlyIntensityAndEpicentreReportsHaveAMap)
{
    const struct {
        const char* name;
        TReportType type;
        bool marks;
        bool epicentre;
        bool map;
    } cases[] = {
        {"normal report", rtNormal, true, true, true},
        {"normal report without an epicentre", rtNormal, true, false, true},
        {"normal report without marks", rtNormal, false, true, false},
        {"intensity report", rtIntensityOnly, true, false, true},
        {"intensity report without marks", rtIntensityOnly, false, true, false},
        {"epicentre report", rtEpicenterOnly, false, true, true},
        {"epicentre report off the map", rtEpicenterOnly, false, false, false},
        {"distant quake", rtTeleseism, true, true, false},
        {"changed epicentre", rtEpicenterChanged, true, true, false},
        {"other report", rtOthers, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage map = BestImageOf(*composer, Report(c.type, c.marks, c.epicentre));
        EXPECT_EQ(!map.isNull(), c.map);
        if (!map.isNull()) {
            // Width and height below the full image show that the result is cut down to a region.
            EXPECT_LT(map.width(), TCreateShindoImage::ImageWidth);
            EXPECT_LT(map.height(), TCreateShindoImage::ImageHeight);
        }
    }
}

}  // namespace
