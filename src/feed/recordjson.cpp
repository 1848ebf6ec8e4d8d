/*
 * Turns a record, and its comments and observed intensities, into JSON objects whose keys keep the
 * order written here. Intensities are taken through ForEach, so places past the first list that is
 * not an array are left out.
 */
#include "feed/recordjson.h"

#include <charconv>
#include <iterator>
#include <string>

namespace {

// A null date-time gives the empty text; any other gives its "yyyy-MM-dd HH:mm:ss" form.
std::string DateText(const TDateTime& Value)
{
    return Value.isNull() ? std::string() : Value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

// The shortest decimal that reads back as the same float, so 136.7f prints as 136.7. Read with
// from_chars: strtod follows the process's numeric locale, where the decimal mark may be a comma.
double ShortestDouble(float Value)
{
    // Thirty-two characters hold the shortest form of any float.
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), Value);
    double out = 0;
    std::from_chars(std::begin(text), written.ptr, out);
    return out;
}

}  // namespace

nlohmann::ordered_json RecordToJson(const TJmaRec& Rec)
{
    return nlohmann::ordered_json{
        {"ReportType", static_cast<int>(Rec.ReportType)},
        {"IsTraining", Rec.IsTraining},
        {"Json", Rec.Json.toStdString()},
        {"ID", Rec.ID.toStdString()},
        {"Title", Rec.Title.toStdString()},
        {"OccurTime", DateText(Rec.OccurTime)},
        {"ReportTime", DateText(Rec.ReportTime)},
        {"Epicenter", {ShortestDouble(Rec.Epicenter.X), ShortestDouble(Rec.Epicenter.Y)}},
        {"EpicenterName", Rec.EpicenterName.toStdString()},
        {"EpicenterCode", Rec.EpicenterCode},
        {"Depth", Rec.Depth.toStdString()},
        {"Magnitude", ShortestDouble(Rec.Magnitude)},
        {"MaxIntesity", Rec.MaxIntesity.toStdString()},
    };
}

nlohmann::ordered_json IntensityToJson(const TObservedIntensity& Intensity)
{
    auto places = nlohmann::ordered_json::array();
    Intensity.ForEach([&](const TObservedPlace& Place) {
        nlohmann::ordered_json place{{"level", static_cast<int>(Place.Level)}, {"name", Place.Name.toString().toStdString()}};
        // Class -1, no intensity, is omitted; class 0, an unrecognised intensity text, is written.
        if (Place.Class >= 0)
            place["class"] = Place.Class;
        if (!Place.Coordinates.isEmpty())
            place["coordinates"] = Place.Coordinates.toStdString();
        // The key appears only when false, so complete prefectures and all lower levels have no
        // "complete" key.
        if (!Place.Complete)
            place["complete"] = false;
        places.push_back(std::move(place));
    });
    return places;
}

nlohmann::ordered_json DetailsToJson(const TJmaRec& Rec)
{
    auto comments = nlohmann::ordered_json::array();
    for (const QString& text : Rec.Comments)
        comments.push_back(text.toStdString());
    return nlohmann::ordered_json{
        {"Json", Rec.Json.toStdString()},
        {"Comments", comments},
        {"Intensity", IntensityToJson(Rec.Intensity)},
        {"IntensityFailure", Rec.Intensity.Failure().toStdString()},
    };
}
