#include "basemap/mapdata.h"

#include <QResource>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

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

void ReleaseMapData(const TCodedMap& Map)
{
    if (Map.IsNull())
        return;
    const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<quintptr>(Map.Bits);
    const quintptr end = begin + quintptr(Map.BytesPerLine) * quintptr(Map.Height);
    // whole pages only: the ones at the ends may hold other data of the program
    const quintptr first = (begin + page - 1) & ~(page - 1);
    const quintptr last = end & ~(page - 1);
    // dladdr says only that the bytes lie inside a loaded object (the program or a library),
    // not that their pages are backed by its file. The built-in map is a constant array in
    // the program's read-only data, which is, so its dropped pages come back from the file.
    // Heap and stack memory lie outside every object and would come back as zeros: a map
    // held there is left alone. (Writable data or zero-filled memory of an object would pass
    // this test too; no map is ever held there.)
    Dl_info image;
    if (first < last && dladdr(Map.Bits, &image) != 0)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
