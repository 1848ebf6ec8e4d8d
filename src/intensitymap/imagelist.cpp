/*
 * Loads the shared pictures from built-in resources and maps intensity texts to their picture
 * indexes.
 */
#include "intensitymap/imagelist.h"

#include "feed/observedintensity.h"
#include "intensitymap/builtinpng.h"

#include <array>

namespace {

// Entry i names picture index i; each name becomes the resource ":/icons/<name>.png".
const std::array<const char*, ImageList1Count> pictureNames = {
    "Shindo_0_64",   "Shindo_1_64",          "Shindo_2_64",       "Shindo_3_64",    "Shindo_4_64",
    "Shindo_5-_64",  "Shindo_5+_64",         "Shindo_6-_64",      "Shindo_6+_64",   "Shindo_7_64",
    "Shindo_Info_Green_64", "Shindo_Training_64", "Epicenter_64", "Epicenter_64_2", "EpiCenterInfo_64",
    "FarEq_64",      "EpiCenterInfo_64_2",
};

}  // namespace

std::vector<QImage> ImageList1()
{
    std::vector<QImage> pictures;
    pictures.reserve(pictureNames.size());
    for (const char* name : pictureNames) {
        const QString path = QStringLiteral(":/icons/") + QLatin1String(name) + QStringLiteral(".png");
        // Every picture ends in one format; an unreadable one stays null, since converting a null
        // image gives a null image.
        pictures.push_back(ReadBuiltInPng(path).convertToFormat(QImage::Format_ARGB32));
    }
    return pictures;
}

// Picture indexes equal the intensity classes, so the class is returned unchanged.
int ShindoToImageIndex(const QString& Text)
{
    return IntensityClass(Text);
}
