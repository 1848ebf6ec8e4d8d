/*
 * Undoes a response's Content-Encoding list, last coding first, with every stage bounded by
 * MaxSize. A whole gzip member is inflated in one libdeflate call into a buffer sized from its
 * trailer; anything else goes through zlib's stream inflater, which grows the body chunk by chunk.
 * A deflate body is tried as zlib and, when zlib rejects its first bytes, again as a raw stream.
 * Each failure clears Body and leaves a Message.
 */
#include "feed/contentcoding.h"

#include <QList>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr std::size_t InflateChunk = std::size_t{64} << 10;
constexpr int GzipOrZlibWindow = 32 + MAX_WBITS;  // the header tells which of the two
constexpr int RawWindow = -MAX_WBITS;
// A longer list is refused before any inflating, which bounds the work one response can ask for.
constexpr qsizetype MaxCodings = 5;

enum class TInflate { Done, NotThisFormat, Corrupt, TooLarge };

// Gzip's fixed header and trailer (RFC 1952).
constexpr qsizetype GzipHeaderSize = 10;
constexpr qsizetype GzipTrailerSize = 8;
constexpr unsigned char GzipFlagsReadWhole = 0x1D;  // FTEXT, FEXTRA, FNAME, FCOMMENT; not FHCRC

struct TDecompressorFree {
    void operator()(libdeflate_decompressor* Decompressor) const { libdeflate_free_decompressor(Decompressor); }
};

// A body that is one whole gzip member, the common answer, is inflated at once into a
// buffer of the size its trailer gives (several times faster than the stream inflater).
// Nothing for any other body, which the stream inflater then reads as before: it gives what
// a body cut short holds and says what is wrong with a corrupt one. A member with a header
// checksum is left to it too, since only it checks that.
std::optional<QByteArray> InflateWholeGzip(const QByteArray& Encoded, std::size_t MaxSize)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(Encoded.constData());
    // Needs room for header and trailer, the gzip magic, the deflate method and no flag outside
    // the allowed set; FHCRC and the reserved bits fall outside, leaving such members to zlib.
    if (Encoded.size() < GzipHeaderSize + GzipTrailerSize || bytes[0] != 0x1F || bytes[1] != 0x8B ||
        bytes[2] != Z_DEFLATED || (bytes[3] & ~GzipFlagsReadWhole) != 0)
        return std::nullopt;
    const unsigned char* trailer = bytes + Encoded.size() - 4;
    // ISIZE, the member's inflated size modulo 2^32, little-endian; a value too small for the data
    // makes the call fail, and the stream inflater takes over.
    const std::size_t size = trailer[0] | trailer[1] << 8 | trailer[2] << 16 | std::size_t{trailer[3]} << 24;
    if (size > MaxSize)
        return std::nullopt;
    // One decompressor per thread, made on first use and freed at thread exit, so concurrent calls
    // share none.
    thread_local const std::unique_ptr<libdeflate_decompressor, TDecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor)
        return std::nullopt;
    // Allocated with the padding, which the decompressor never writes into; the zeros set below
    // stay in the buffer after resize cuts size() back to the document.
    QByteArray body(static_cast<qsizetype>(size + BodyPadding), Qt::Uninitialized);
    std::size_t read = 0, written = 0;
    if (libdeflate_gzip_decompress_ex(decompressor.get(), bytes, static_cast<std::size_t>(Encoded.size()), body.data(),
                                      size, &read, &written) != LIBDEFLATE_SUCCESS)
        return std::nullopt;
    std::memset(body.data() + written, 0, BodyPadding);
    body.resize(static_cast<qsizetype>(written));
    return body;
}

TInflate Inflate(const QByteArray& Encoded, int WindowBits, std::size_t MaxSize, QByteArray& Body, QString& Message)
{
    z_stream stream{};
    if (inflateInit2(&stream, WindowBits) != Z_OK) {
        Message = QStringLiteral("Error while processing content unencoding: cannot start zlib");
        return TInflate::Corrupt;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Encoded.constData()));
    stream.avail_in = static_cast<uInt>(Encoded.size());
    TInflate result = TInflate::Done;
    for (;;) {
        // had never exceeds MaxSize, since a larger body ends the loop, so MaxSize - had cannot
        // wrap.
        const std::size_t had = static_cast<std::size_t>(Body.size());
        // one byte beyond MaxSize tells a document that is too large
        const std::size_t room = std::min(InflateChunk, MaxSize - had) + 1;
        Body.resize(static_cast<qsizetype>(had + room));
        stream.next_out = reinterpret_cast<Bytef*>(Body.data() + had);
        stream.avail_out = static_cast<uInt>(room);
        const int code = inflate(&stream, Z_NO_FLUSH);
        Body.resize(static_cast<qsizetype>(had + room - stream.avail_out));
        // Example: with MaxSize 100 and nothing inflated yet, room is 101; a stream filling all
        // 101 bytes is too large, one stopping at 100 is not.
        if (static_cast<std::size_t>(Body.size()) > MaxSize) {
            result = TInflate::TooLarge;
            break;
        }
        // Z_BUF_ERROR with all input used means the stream was cut short: what was inflated so far
        // is kept.
        if (code == Z_STREAM_END || (code == Z_BUF_ERROR && stream.avail_in == 0))
            break;
        if (code != Z_OK) {
            // A data error before any output means the header did not fit this window's format,
            // which lets DecodeOne retry as raw deflate; later errors are corruption.
            result = stream.total_out == 0 && code == Z_DATA_ERROR ? TInflate::NotThisFormat : TInflate::Corrupt;
            Message = QStringLiteral("Error while processing content unencoding: %1")
                          .arg(QString::fromUtf8(stream.msg ? stream.msg : "zlib error"));
            break;
        }
    }
    inflateEnd(&stream);
    return result;
}

bool DecodeOne(const QByteArray& Encoding, const QByteArray& Encoded, std::size_t MaxSize, QByteArray& Body,
               QString& Message)
{
    Body.clear();
    // Codings compare case-insensitively and ignore blanks around commas; an empty item, as in
    // "gzip,", counts as identity.
    const QByteArray coding = Encoding.trimmed().toLower();
    TInflate result = TInflate::Done;
    if (coding.isEmpty() || coding == "identity") {
        if (static_cast<std::size_t>(Encoded.size()) > MaxSize)
            result = TInflate::TooLarge;
        else
            Body = Encoded;
    } else if (coding == "gzip" || coding == "x-gzip" || coding == "deflate") {
        // A deflate body has no gzip trailer, so only gzip and x-gzip try the one-shot path.
        if (coding != "deflate") {
            if (std::optional<QByteArray> whole = InflateWholeGzip(Encoded, MaxSize)) {
                Body = std::move(*whole);
                return true;
            }
        }
        result = Inflate(Encoded, GzipOrZlibWindow, MaxSize, Body, Message);
        if (result == TInflate::NotThisFormat && coding == "deflate") {
            Body.clear();
            Message.clear();
            result = Inflate(Encoded, RawWindow, MaxSize, Body, Message);
        }
    } else {
        Message = QStringLiteral("Unrecognized content encoding type: %1").arg(QString::fromLatin1(Encoding));
        return false;
    }
    if (result == TInflate::TooLarge)
        Message = QStringLiteral("the response body is larger than %1 bytes").arg(MaxSize);
    if (result != TInflate::Done) {
        Body.clear();
        return false;
    }
    return true;
}

}  // namespace

bool DecodeBody(const QByteArray& Encoding, const QByteArray& Encoded, std::size_t MaxSize, QByteArray& Body,
                QString& Message)
{
    const QList<QByteArray> codings = Encoding.split(',');
    if (codings.size() > MaxCodings) {
        Body.clear();
        Message = QStringLiteral("Reject response due to more than %1 content encodings").arg(MaxCodings);
        return false;
    }
    QByteArray data = Encoded;
    // Each stage's output is the next one's input, and MaxSize applies to every intermediate
    // result, not only the last.
    for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding) {
        if (!DecodeOne(*coding, data, MaxSize, Body, Message))
            return false;
        data = Body;
    }
    return true;
}

