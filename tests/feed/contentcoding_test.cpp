/*
 * Tests DecodeBody, which undoes the codings named in a Content-Encoding value, keeps the result
 * under a size cap and reports any failure through a message. Inputs are built with Compress,
 * whose second argument picks the container as the case names show: 31 for gzip, 15 for zlib, -15
 * for raw deflate. GzipWithHeaderFields builds gzip members by hand so that they carry optional
 * header fields.
 */
#include "compress.h"
#include "feed/contentcoding.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// Appends the low 32 bits of Value, least significant byte first, the byte order gzip uses for its
// checksums and lengths.
QByteArray LittleEndian32(uLong Value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((Value >> (8 * i)) & 0xFF);
    return bytes;
}

// A gzip member with the optional header fields Flags names (FHCRC 0x02, FNAME 0x08), as
// some servers write it; HeaderCrcRight false writes a wrong header checksum.
QByteArray GzipWithHeaderFields(const QByteArray& Document, char Flags, bool HeaderCrcRight = true)
{
    // The fixed ten header bytes: three leading bytes, the flags, four zero bytes and two more.
    QByteArray member = QByteArrayLiteral("\x1F\x8B\x08") + Flags + QByteArray(4, '\0') + QByteArrayLiteral("\x00\x03");
    if (Flags & 0x08)
        member += QByteArrayLiteral("list.json") + '\0';
    if (Flags & 0x02) {
        // The header checksum covers every header byte written so far, the file name included, and
        // only its low two bytes are stored; crc + 1 makes them wrong.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(member.constData()), static_cast<uInt>(member.size()));
        member += LittleEndian32(HeaderCrcRight ? crc : crc + 1).left(2);
    }
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(Document.constData()), static_cast<uInt>(Document.size()));
    // The trailer holds the CRC-32 and the length of the uncompressed document, four little-endian
    // bytes each.
    return member + Compress(Document, -15) + LittleEndian32(crc) + LittleEndian32(static_cast<uLong>(Document.size()));
}

TEST(DecodeBodyTest, InflatesWhatTheServerSaysAndRefusesTheRest)
{
    QByteArray document;
    for (int i = 0; i < 20000; ++i)
        document += "{\"json\": \"report_" + QByteArray::number(i) + ".json\"},";
    const QByteArray gzip = Compress(document, 31);
    QByteArray corrupt = gzip;
    // Flipping two adjacent bytes in the middle breaks the compressed stream.
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
    corrupt[corrupt.size() / 2 + 1] = static_cast<char>(corrupt[corrupt.size() / 2 + 1] ^ 0x55);
    QByteArray wrongSize = gzip;
    // The last byte is the top byte of the little-endian length; 0x7F makes the stated length far
    // larger than the real one.
    wrongSize[wrongSize.size() - 1] = '\x7F';

    // Traces worth knowing: dropping the last 8 bytes removes only the trailer, so the whole
    // document still comes out. The cap is inclusive: document.size() passes and one less fails.
    // In "deflate, gzip" gzip was applied last and is undone first. Six identity codings are
    // refused, even though none of them changes the body.
    const struct {
        const char* name;
        QByteArray encoding;
        QByteArray encoded;
        std::size_t maxSize;
        bool ok;
        QByteArray body;  // when ok
    } cases[] = {
        {"none", "", document, 1 << 20, true, document},
        {"identity", "identity", document, 1 << 20, true, document},
        {"gzip", "gzip", gzip, 1 << 20, true, document},
        {"gzip, letter case and blanks", " GZip ", gzip, 1 << 20, true, document},
        {"zlib deflate", "deflate", Compress(document, 15), 1 << 20, true, document},
        {"raw deflate", "deflate", Compress(document, -15), 1 << 20, true, document},
        {"empty gzip body", "gzip", {}, 1 << 20, true, {}},
        {"stream cut short gives what it holds", "gzip", gzip.left(gzip.size() - 8), 1 << 20, true, document},
        {"exactly at the cap", "gzip", gzip, static_cast<std::size_t>(document.size()), true, document},
        {"one byte over the cap", "gzip", gzip, static_cast<std::size_t>(document.size()) - 1, false, {}},
        {"plain body over the cap", "", document, 10, false, {}},
        {"corrupt", "gzip", corrupt, 1 << 20, false, {}},
        {"size in the trailer wrong", "gzip", wrongSize, 1 << 20, false, {}},
        {"file name in the header", "gzip", GzipWithHeaderFields(document, 0x08), 1 << 20, true, document},
        {"header checksum", "gzip", GzipWithHeaderFields(document, 0x0A), 1 << 20, true, document},
        {"header checksum wrong", "gzip", GzipWithHeaderFields(document, 0x0A, false), 1 << 20, false, {}},
        {"bytes after the member", "gzip", gzip + "trailing", 1 << 20, true, document},
        {"a shorter second member: the first", "x-gzip", gzip + Compress("x", 31), 1 << 20, true, document},
        {"not compressed at all", "gzip", document, 1 << 20, false, {}},
        {"unknown coding", "br", document, 1 << 20, false, {}},
        {"two codings, undone last first", "deflate, gzip", Compress(Compress(document, 15), 31), 1 << 20, true, document},
        {"six codings", "identity,identity,identity,identity,identity,identity", document, 1 << 20, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The body starts non-empty so that each case shows it is replaced on success and emptied
        // on failure.
        QByteArray body("left over");
        QString message;
        EXPECT_EQ(DecodeBody(c.encoding, c.encoded, c.maxSize, body, message), c.ok);
        EXPECT_EQ(body, c.body);
        // A message is written exactly when decoding fails.
        EXPECT_EQ(message.isEmpty(), c.ok) << message.toStdString();
    }
}

// A document inflated at once leaves room after its end, so that the list reader can read
// it in place instead of copying it.
TEST(DecodeBodyTest, GzipDocumentIsFollowedByZeroedRoom)
{
    const QByteArray document(100000, 'x');
    QByteArray body;
    QString message;
    ASSERT_TRUE(DecodeBody("gzip", Compress(document, 31), 1 << 20, body, message));
    EXPECT_EQ(body, document);
    // This is checked first so that reading BodyPadding bytes past size stays inside the
    // allocation.
    ASSERT_GE(static_cast<std::size_t>(body.capacity() - body.size()), BodyPadding);
    EXPECT_EQ(QByteArray(body.constData() + body.size(), static_cast<qsizetype>(BodyPadding)),
              QByteArray(static_cast<qsizetype>(BodyPadding), '\0'));
}

}  // namespace
