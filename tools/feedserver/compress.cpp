/*
 * Compresses a whole buffer with zlib in one call, with the stream format chosen by window bits.
 */
#include "compress.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

QByteArray Compress(const QByteArray& Data, int WindowBits, int Level)
{
    z_stream stream{};
    if (deflateInit2(&stream, Level, Z_DEFLATED, WindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::invalid_argument("zlib refuses window bits " + std::to_string(WindowBits) + " at level "
                                    + std::to_string(Level));
    // deflateBound gives the largest size the output can reach, so a single deflate with Z_FINISH
    // has room to end the stream.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(Data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
    stream.avail_in = static_cast<uInt>(Data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // Trimmed to what was written; deflateEnd frees zlib's state before any throw.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("zlib could not compress " + std::to_string(Data.size()) + " bytes");
    return out;
}

QByteArray AgencyGzip(const QByteArray& Data)
{
    // 31 is the 15-bit window plus 16, which asks for a gzip header and trailer.
    return Compress(Data, 31, 9);
}
