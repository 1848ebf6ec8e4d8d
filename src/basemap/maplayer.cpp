#include "basemap/maplayer.h"

#include "basemap/mapdata.h"
#include "core/log.h"
#include "core/rounding.h"

#include <algorithm>

namespace {

int ClampChannel(double Value)
{
    return static_cast<int>(std::clamp(RoundHalfEven(Value), 0.0, 255.0));
}

using TValueColours = std::array<TAlphaColor, 256>;

// The colour of a class for each channel value: value v takes the strip colour at 255 - v.
// Value 0 marks a pixel outside the class and is never looked up.
TValueColours ClassColours(bool IsMono, TAlphaColor Mono, TAlphaColor Grad1, TAlphaColor Grad2)
{
    TValueColours byValue;
    if (IsMono) {
        byValue.fill(Mono);
        return byValue;
    }
    const TGradientStrip strip = MakeGradient(Grad1, Grad2);
    for (int v = 0; v < 256; ++v)
        byValue[v] = strip[255 - v];
    return byValue;
}

// A blend outside 0..1 would push the channels out of range; it is held to that range
// (and a NaN taken as 0) so that a hand-edited settings file cannot garble the borders.
float LimitBlend(float KenkyoBlend)
{
    if (!(KenkyoBlend > 0))
        return 0;
    return std::min(KenkyoBlend, 1.0f);
}

// Everything a pixel's colour depends on besides its code, resolved once per paint.
struct TPalette {
    explicit TPalette(const TDrawMapRec& Rec)
        : Clear(Rec.SeaMono)
        , Sea(ClassColours(Rec.IsSeaMono, Rec.SeaMono, Rec.SeaGrad1, Rec.SeaGrad2))
        , Japan(ClassColours(Rec.IsJapanMono, Rec.JapanMono, Rec.JapanGrad1, Rec.JapanGrad2))
        , Borders(Rec.IsKenkyoDraw)
    {
        // without the foreign pass, foreign land keeps the colour the map was cleared to
        if (Rec.IsForeignDraw)
            Foreign = ClassColours(Rec.IsForeignMono, Rec.ForeignMono, Rec.ForeignGrad1, Rec.ForeignGrad2);
        else
            Foreign.fill(Rec.SeaMono);
        const float blend = LimitBlend(Rec.KenkyoBlend);
        for (int r = 0; r < 256; ++r)
            BorderWeight[r] = static_cast<float>(r / 255.0 * blend);
    }

    TAlphaColor Clear;
    TValueColours Sea;
    TValueColours Japan;
    TValueColours Foreign;
    bool Borders;
    std::array<float, 256> BorderWeight;
};

int TowardsWhite(int Channel, float Weight)
{
    const double h = Weight;
    return ClampChannel(h * 255 + Channel * (1 - h));
}

// Moves a border pixel Weight of the way to white, keeping its alpha.
QRgb Lighten(QRgb Color, float Weight)
{
    return qRgba(TowardsWhite(qRed(Color), Weight), TowardsWhite(qGreen(Color), Weight),
                 TowardsWhite(qBlue(Color), Weight), qAlpha(Color));
}

// One row in one pass. The tests are those of the separate passes (sea B > 0, Japanese land
// G > 0, foreign land R > 0 alone, borders R > 0 and G > 0 without B) in the order of their
// precedence: land over sea, borders lightened over their land colour.
void PaintRow(const uchar* Code, QRgb* Out, int Width, const TPalette& P)
{
    for (int x = 0; x < Width; ++x, Code += 3) {
        const uchar r = Code[0];
        const uchar g = Code[1];
        const uchar b = Code[2];
        if (g != 0) {
            const QRgb land = P.Japan[g];
            Out[x] = P.Borders && r != 0 && b == 0 ? Lighten(land, P.BorderWeight[r]) : land;
        } else if (b != 0) {
            Out[x] = P.Sea[b];
        } else if (r != 0) {
            Out[x] = P.Foreign[r];
        } else {
            Out[x] = P.Clear;
        }
    }
}

TCodedMap CodedView(const QImage& Rgb888)
{
    if (Rgb888.isNull())
        return {};
    return {Rgb888.constBits(), Rgb888.width(), Rgb888.height(), Rgb888.bytesPerLine()};
}

}  // namespace

TGradientStrip MakeGradient(TAlphaColor C1, TAlphaColor C2)
{
    const auto channel = [](int From, int To, int i) { return ClampChannel((To - From) * i / 255.0 + From); };
    TGradientStrip strip{};
    for (int i = 0; i < 256; ++i)
        strip[i] = qRgba(channel(qRed(C1), qRed(C2), i), channel(qGreen(C1), qGreen(C2), i),
                         channel(qBlue(C1), qBlue(C2), i), 255);
    return strip;
}

void TMapLayer::TestMap(const TDrawMapRec& Rec, QImage& ABitmap)
{
    MakeMap(Rec, ABitmap);
}

void TMapLayer::MakeMap(const TDrawMapRec& Rec, QImage& ABitmap)
{
    if (ABitmap.isNull())
        return;
    QString fault;
    const TCodedMap coded = BuiltInMapData(&fault);
    if (coded.IsNull())
        WriteLog(QStringLiteral("TMapLayer.MakeMap"), fault);
    Paint(Rec, coded, ABitmap);
    ReleaseMapData(coded);
}

void TMapLayer::MakeMapFrom(const TDrawMapRec& Rec, const QImage& Coded, QImage& ABitmap)
{
    // the classes rest on the stored bytes: RGB888 holds them unchanged
    Paint(Rec, CodedView(Coded.convertToFormat(QImage::Format_RGB888)), ABitmap);
}

void TMapLayer::Paint(const TDrawMapRec& Rec, const TCodedMap& Coded, QImage& ABitmap)
{
    if (ABitmap.isNull())
        return;
    if (ABitmap.format() != QImage::Format_ARGB32)
        ABitmap.convertTo(QImage::Format_ARGB32);
    uchar* bits = ABitmap.bits();
    const int width = std::min({FWidth, Coded.Width, ABitmap.width()});
    const int height = std::min({FHeight, Coded.Height, ABitmap.height()});
    // on Format_ARGB32 fill(uint) stores the value as the pixel, so alpha is kept exactly
    if (Coded.IsNull() || bits == nullptr || width < ABitmap.width() || height < ABitmap.height())
        ABitmap.fill(Rec.SeaMono);
    if (Coded.IsNull() || bits == nullptr)
        return;
    const TPalette palette(Rec);
    for (int y = 0; y < height; ++y)
        PaintRow(Coded.Bits + y * Coded.BytesPerLine, reinterpret_cast<QRgb*>(bits + y * ABitmap.bytesPerLine()),
                 width, palette);
    FDone = true;
}
