/*
 * The map command renders the intensity image for one detail document. It parses the options and
 * reads the file, then parses the file as JSON to find the epicentre unless --epicenter gives one.
 * From the same bytes it builds the area marks through FillDetails and AreaMarks. It composes the
 * picture on a fresh map layer with TCreateShindoImage, saves either the region of interest or,
 * with --crop full, the whole bitmap as PNG, and prints one JSON summary line.
 */
#include "commands.h"

#include "basemap/drawmaprec.h"
#include "basemap/maplayer.h"
#include "feed/details.h"
#include "feed/jmarec.h"
#include "feed/jsondocument.h"
#include "feed/valueparsers.h"
#include "intensitymap/areamarks.h"
#include "intensitymap/createshindoimage.h"
#include "intensitymap/imagelist.h"
#include "intensitymap/labelsize.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

namespace {

struct MapOptions {
    QString detailPath;
    QString outPath;
    std::optional<QPointF> epicenter;
    bool fullImage = false;
};

std::optional<QPointF> ParseLonLat(const QString& Text)
{
    // For example, "139.7,35.6" gives the point (139.7, 35.6), with x as longitude and y as
    // latitude; "139.7" or "a,b" give no point.
    const QStringList parts = Text.split(u',');
    bool lonOk = false;
    bool latOk = false;
    if (parts.size() != 2)
        return std::nullopt;
    const float lon = parts[0].toFloat(&lonOk);
    const float lat = parts[1].toFloat(&latOk);
    if (!lonOk || !latOk)
        return std::nullopt;
    return QPointF(lon, lat);
}

std::optional<MapOptions> ParseOptions(const QStringList& Args)
{
    MapOptions options;
    for (qsizetype i = 0; i < Args.size(); ++i) {
        const QString& arg = Args[i];
        const bool hasValue = i + 1 < Args.size();
        if (arg == u"-o" && hasValue) {
            options.outPath = Args[++i];
        } else if (arg == u"--epicenter" && hasValue) {
            options.epicenter = ParseLonLat(Args[++i]);
            if (!options.epicenter)
                return std::nullopt;
        } else if (arg == u"--crop" && hasValue) {
            const QString crop = Args[++i];
            if (crop != u"roi" && crop != u"full")
                return std::nullopt;
            // Only roi and full are accepted, and roi applies when --crop is absent.
            options.fullImage = crop == u"full";
        } else if (!arg.startsWith(u'-') && options.detailPath.isEmpty()) {
            options.detailPath = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.detailPath.isEmpty() || options.outPath.isEmpty())
        return std::nullopt;
    return options;
}

// The marks exactly as the viewer takes them: the record's details filled from the document,
// one mark per area of its observed intensities.
std::vector<TShindListRec> DocumentMarks(const QByteArray& Body)
{
    TJmaRec rec;
    FillDetails(rec, Body);
    return AreaMarks(rec.Intensity);
}

QPointF DocumentEpicenter(const nlohmann::json& Document)
{
    const nlohmann::json* coordinate = &Document;
    // Walks Body, Earthquake, Hypocenter, Area, Coordinate in turn; once a member is missing, the
    // pointer stays null for the rest of the walk.
    for (const char* name : {"Body", "Earthquake", "Hypocenter", "Area", "Coordinate"})
        coordinate = coordinate ? JsonMember(*coordinate, name) : nullptr;
    TJmaRec rec;
    if (coordinate != nullptr)
        CodToEpicenter(JsonText(*coordinate), rec);
    // Without a coordinate, the epicentre of a freshly made record is returned unchanged.
    return {rec.Epicenter.X, rec.Epicenter.Y};
}

nlohmann::ordered_json Pixel(const QPoint& P)
{
    return nlohmann::ordered_json::array({P.x(), P.y()});
}

nlohmann::ordered_json Summary(const TRect& Rect, TLabelPosition Position, const std::optional<QPoint>& Epicenter,
                               const std::vector<TShindListRec>& Marks)
{
    // ordered_json keeps the keys in the order written, so each run prints the fields in the same
    // order.
    nlohmann::ordered_json marks = nlohmann::ordered_json::array();
    for (const TShindListRec& mark : Marks)
        marks.push_back({{"caption", mark.Caption.toStdString()},
                         {"imageIndex", mark.ImageIndex},
                         {"dispXY", Pixel(mark.DispXY)}});
    // roi is [left, top, right, bottom] in bitmap pixels; epicenter is null when EpicenterDispXY
    // gives no pixel.
    return {{"roi", {Rect.Left, Rect.Top, Rect.Right, Rect.Bottom}},
            {"labelPosition", static_cast<int>(Position)},
            {"epicenter", Epicenter ? Pixel(*Epicenter) : nlohmann::ordered_json(nullptr)},
            {"marks", marks}};
}

int Map(const QStringList& Args)
{
    const std::optional<MapOptions> options = ParseOptions(Args);
    if (!options)
        return UsageError("map");
    const std::optional<QByteArray> body = ReadInputFile(options->detailPath);
    if (!body)
        return 2;
    nlohmann::json document;
    try {
        // A thrown parse error and a discarded value are handled alike, each ending with exit code
        // 1.
        document = ParseJsonDocument(*body);
    } catch (const std::exception& e) {
        PrintError(options->detailPath + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return 1;
    }
    if (document.is_discarded()) {
        PrintError(options->detailPath + QStringLiteral(": not JSON"));
        return 1;
    }
    std::vector<TShindListRec> marks = DocumentMarks(*body);
    // value_or evaluates its argument first, so the document is searched for an epicentre even
    // when --epicenter is given.
    const QPointF epicenter = options->epicenter.value_or(DocumentEpicenter(document));
    try {
        TMapLayer layer;
        const TLabelSize label = MeasureLabelSize();
        TCreateShindoImage composer(layer, TDrawMapRec(), ImageList1(), label.LabelWidth, label.LabelHeight);
        QImage bitmap;
        TRect rect;
        TLabelPosition position = lpNone;
        if (!composer.DrawNow(marks, epicenter, bitmap, rect, position)) {
            PrintError(QStringLiteral("nothing to draw: no areas and no epicentre on the map"));
            return 1;
        }
        // With roi, the rectangle cuts the bitmap: a rect at (100, 50) that is 300 wide and 200
        // high keeps exactly those pixels.
        const QImage out = options->fullImage ? bitmap
                                              : bitmap.copy(rect.Left, rect.Top, rect.Width(), rect.Height());
        if (!out.save(options->outPath, "PNG")) {
            PrintError(options->outPath + QStringLiteral(": cannot write"));
            return 1;
        }
        // The summary is printed only after the PNG is saved, so a printed line means the file was
        // written.
        std::printf("%s\n", Summary(rect, position, EpicenterDispXY(epicenter), marks).dump().c_str());
    } catch (const std::exception& e) {
        PrintError(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

[[maybe_unused]] const bool registered
    = RegisterCommand("map", "map DETAIL.json [--epicenter LON,LAT] [--crop roi|full] -o OUT.png", Map);

}  // namespace
