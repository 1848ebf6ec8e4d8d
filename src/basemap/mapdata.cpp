#include "basemap/mapdata.h"

#include <QResource>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr qint64 MapDataBytes = qint64(MapDataWidth) * MapDataHeight * 3;

// Why the resource's bytes cannot be read in place as the coded map; empty when they can.
QString ResourceFault(const QResource& Resource)
{
    // read in place only without compression, so the bytes are those of the program image
    if (Resource.compressionAlgorithm() != QResource::NoCompression)
        return QStringLiteral("Resource %1 is stored compressed (%2 bytes for %3), not as raw bytes")
            .arg(Resource.fileName())
            .arg(Resource.size())
            .arg(Resource.uncompressedSize());
    if (Resource.size() != MapDataBytes)
        return QStringLiteral("Resource %1 holds %2 bytes, not the %3 of a %4 x %5 map")
            .arg(Resource.fileName())
            .arg(Resource.size())
            .arg(MapDataBytes)
            .arg(MapDataWidth)
            .arg(MapDataHeight);
    return {};
}

}  // namespace

TCodedMap CodedMapResource(const QString& Path, QString* Fault)
{
    const QResource resource(Path);
    if (!resource.isValid())
        throw std::runtime_error("Resource " + Path.toStdString() + " not found");
    const QString fault = ResourceFault(resource);
    if (Fault)
        *Fault = fault;
    if (!fault.isEmpty())
        return {};
    return {resource.data(), MapDataWidth, MapDataHeight, qsizetype(MapDataWidth) * 3};
}

TCodedMap BuiltInMapData(QString* Fault)
{
    return CodedMapResource(QStringLiteral(":/MapData"), Fault);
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
