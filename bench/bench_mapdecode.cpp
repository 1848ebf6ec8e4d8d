// Decoding the 960 x 970 coded map image from bytes held in memory, in the forms a built-in
// copy could take: PNG (as Qt reads it), zlib at three levels, a QOI-style byte code, and the
// raw R G B bytes as built in now (nothing to decode; the pass reads them in place).
// Each benchmark reports the size of its form as the counter "bytes".

#include "basemap/mapdata.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

namespace {

QByteArray RawMapData()
{
    const TCodedMap map = BuiltInMapData();
    return QByteArray(reinterpret_cast<const char*>(map.Bits), map.BytesPerLine * map.Height);
}

QByteArray PngForm(const QByteArray& Raw)
{
    const QImage image(reinterpret_cast<const uchar*>(Raw.constData()), MapDataWidth, MapDataHeight,
                       MapDataWidth * 3, QImage::Format_RGB888);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The QOI operations for three channels: index into 64 recent colours, small differences,
// luma differences, runs of the previous pixel, or the pixel in full.
struct Rgb {
    unsigned char R = 0, G = 0, B = 0;
    bool operator==(const Rgb&) const = default;
};

int QoiHash(Rgb P)
{
    return (P.R * 3 + P.G * 5 + P.B * 7 + 255 * 11) % 64;
}

QByteArray QoiEncode(const QByteArray& Raw)
{
    QByteArray out;
    std::array<Rgb, 64> seen{};
    Rgb prev;
    int run = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(Raw.constData());
    const qsizetype count = Raw.size() / 3;
    for (qsizetype i = 0; i < count; ++i) {
        const Rgb px{p[3 * i], p[3 * i + 1], p[3 * i + 2]};
        if (px == prev) {
            if (++run == 62 || i + 1 == count) {
                out.append(char(0xC0 | (run - 1)));
                run = 0;
            }
            continue;
        }
        if (run > 0) {
            out.append(char(0xC0 | (run - 1)));
            run = 0;
        }
        const int h = QoiHash(px);
        if (seen[h] == px) {
            out.append(char(h));
        } else {
            seen[h] = px;
            const signed char dr = px.R - prev.R, dg = px.G - prev.G, db = px.B - prev.B;
            const int drg = dr - dg, dbg = db - dg;
            if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                out.append(char(0x40 | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
            } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
                out.append(char(0x80 | (dg + 32)));
                out.append(char((drg + 8) << 4 | (dbg + 8)));
            } else {
                out.append(char(0xFE));
                out.append(char(px.R));
                out.append(char(px.G));
                out.append(char(px.B));
            }
        }
        prev = px;
    }
    return out;
}

void QoiDecode(const QByteArray& Code, unsigned char* Out, qsizetype Pixels)
{
    std::array<Rgb, 64> seen{};
    Rgb px;
    const auto* p = reinterpret_cast<const unsigned char*>(Code.constData());
    const auto* end = p + Code.size();
    for (qsizetype i = 0; i < Pixels && p < end;) {
        const unsigned char op = *p++;
        int run = 1;
        if (op == 0xFE) {
            px = {p[0], p[1], p[2]};
            p += 3;
        } else if ((op & 0xC0) == 0x00) {
            px = seen[op];
        } else if ((op & 0xC0) == 0x40) {
            px.R += ((op >> 4) & 3) - 2;
            px.G += ((op >> 2) & 3) - 2;
            px.B += (op & 3) - 2;
        } else if ((op & 0xC0) == 0x80) {
            const int dg = (op & 0x3F) - 32;
            const unsigned char b2 = *p++;
            px.R += dg + ((b2 >> 4) & 15) - 8;
            px.G += dg;
            px.B += dg + (b2 & 15) - 8;
        } else {
            run = (op & 0x3F) + 1;
        }
        seen[QoiHash(px)] = px;
        for (; run > 0 && i < Pixels; --run, ++i)
            std::memcpy(Out + 3 * i, &px, 3);
    }
}

void BM_DecodePng(benchmark::State& State)
{
    const QByteArray png = PngForm(RawMapData());
    for (auto _ : State) {
        const QImage image = QImage::fromData(png, "PNG");
        benchmark::DoNotOptimize(image.constBits());
    }
    State.counters["bytes"] = double(png.size());
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

void BM_DecodeZlib(benchmark::State& State)
{
    const QByteArray packed = qCompress(RawMapData(), int(State.range(0)));
    for (auto _ : State) {
        const QByteArray raw = qUncompress(packed);
        benchmark::DoNotOptimize(raw.constData());
    }
    State.counters["bytes"] = double(packed.size());
}
BENCHMARK(BM_DecodeZlib)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

void BM_DecodeQoi(benchmark::State& State)
{
    const QByteArray raw = RawMapData();
    const QByteArray code = QoiEncode(raw);
    QByteArray out(raw.size(), Qt::Uninitialized);
    QoiDecode(code, reinterpret_cast<unsigned char*>(out.data()), raw.size() / 3);
    if (out != raw)
        State.SkipWithError("QOI round trip differs");
    for (auto _ : State) {
        QoiDecode(code, reinterpret_cast<unsigned char*>(out.data()), raw.size() / 3);
        benchmark::DoNotOptimize(out.constData());
    }
    State.counters["bytes"] = double(code.size());
}
BENCHMARK(BM_DecodeQoi)->Unit(benchmark::kMillisecond);

// The built-in form: finding the resource and checking its size is all there is.
void BM_DecodeRaw(benchmark::State& State)
{
    for (auto _ : State) {
        const TCodedMap map = BuiltInMapData();
        benchmark::DoNotOptimize(map.Bits);
    }
    State.counters["bytes"] = double(MapDataWidth * MapDataHeight * 3);
}
BENCHMARK(BM_DecodeRaw)->Unit(benchmark::kMillisecond);

}  // namespace
