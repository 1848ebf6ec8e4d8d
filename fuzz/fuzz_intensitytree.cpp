#include "app/intensitytree.h"
#include "feed/jsondocument.h"
#include "intensitymap/areamarks.h"

#include <nlohmann/json.hpp>

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

// A prefecture list read into observed intensities, from which the window builds its tree
// and the map's marks.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static const std::vector<QIcon> icons(17, QIcon(QPixmap(4, 4)));
    nlohmann::json document;
    try {
        // parsed as the program parses: a document nested too deep is refused, not read
        document = ParseJsonDocument(QByteArray(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size)));
    } catch (const std::exception&) {
        return 0;
    }
    if (document.is_discarded())
        return 0;
    const TObservedIntensity intensity = TObservedIntensity::Parse(document);
    QTreeWidget tree;
    BuildIntensityTree(tree, intensity, icons);
    (void)AreaMarks(intensity);
    return 0;
}
