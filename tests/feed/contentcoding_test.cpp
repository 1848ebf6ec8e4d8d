#include "compress.h"
#include "feed/contentcoding.h"

#include <gtest/gtest.h>


namespace {

TEST(DecodeBodyTest, InflatesWhatTheServerSaysAndRefusesTheRest)
{
    QByteArray document;
    for (int i = 0; i < 20000; ++i)
        document += "{\"json\": \"report_" + QByteArray::number(i) + ".json\"},";
    const QByteArray gzip = Compress(document, 31);
    QByteArray corrupt = gzip;
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt[corrupt.size() / 2] ^ 0x55);
    corrupt[corrupt.size() / 2 + 1] = static_cast<char>(corrupt[corrupt.size() / 2 + 1] ^ 0x55);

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
        {"not compressed at all", "gzip", document, 1 << 20, false, {}},
        {"unknown coding", "br", document, 1 << 20, false, {}},
        {"two codings, undone last first", "deflate, gzip", Compress(Compress(document, 15), 31), 1 << 20, true, document},
        {"six codings", "identity,identity,identity,identity,identity,identity", document, 1 << 20, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray body("left over");
        QString message;
        EXPECT_EQ(DecodeBody(c.encoding, c.encoded, c.maxSize, body, message), c.ok);
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(message.isEmpty(), c.ok) << message.toStdString();
    }
}

}  // namespace
