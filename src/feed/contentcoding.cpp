#include "feed/contentcoding.h"

#include <QList>

#include <zlib.h>

#include <algorithm>

namespace {

constexpr std::size_t InflateChunk = std::size_t{64} << 10;
constexpr int GzipOrZlibWindow = 32 + MAX_WBITS;  // the header tells which of the two
constexpr int RawWindow = -MAX_WBITS;
constexpr qsizetype MaxCodings = 5;

enum class TInflate { Done, NotThisFormat, Corrupt, TooLarge };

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
        const std::size_t had = static_cast<std::size_t>(Body.size());
        // one byte beyond MaxSize tells a document that is too large
        const std::size_t room = std::min(InflateChunk, MaxSize - had) + 1;
        Body.resize(static_cast<qsizetype>(had + room));
        stream.next_out = reinterpret_cast<Bytef*>(Body.data() + had);
        stream.avail_out = static_cast<uInt>(room);
        const int code = inflate(&stream, Z_NO_FLUSH);
        Body.resize(static_cast<qsizetype>(had + room - stream.avail_out));
        if (static_cast<std::size_t>(Body.size()) > MaxSize) {
            result = TInflate::TooLarge;
            break;
        }
        if (code == Z_STREAM_END || (code == Z_BUF_ERROR && stream.avail_in == 0))
            break;
        if (code != Z_OK) {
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
    const QByteArray coding = Encoding.trimmed().toLower();
    TInflate result = TInflate::Done;
    if (coding.isEmpty() || coding == "identity") {
        if (static_cast<std::size_t>(Encoded.size()) > MaxSize)
            result = TInflate::TooLarge;
        else
            Body = Encoded;
    } else if (coding == "gzip" || coding == "x-gzip" || coding == "deflate") {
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
    for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding) {
        if (!DecodeOne(*coding, data, MaxSize, Body, Message))
            return false;
        data = Body;
    }
    return true;
}

