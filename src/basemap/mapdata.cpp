#include "basemap/mapdata.h"

#include <QResource>

#include <stdexcept>

TCodedMap BuiltInMapData()
{
    const QResource resource(QStringLiteral(":/MapData"));
    if (!resource.isValid())
        throw std::runtime_error("Resource MapData not found");
    // built in without compression, so the bytes are those of the program image
    if (resource.compressionAlgorithm() != QResource::NoCompression
        || resource.size() != qint64(MapDataWidth) * MapDataHeight * 3)
        return {};
    return {resource.data(), MapDataWidth, MapDataHeight, qsizetype(MapDataWidth) * 3};
}
