#pragma once

#include "feed/jmarec.h"

#include <nlohmann/json.hpp>

// The JSON object of one record, as the command-line tool prints it and an alert command
// reads it (ReportType as its ordinal, dates as "YYYY-MM-DD hh:mm:ss" or "" for zero,
// Epicenter as [X, Y]).
nlohmann::ordered_json RecordToJson(const TJmaRec& Rec);

// The JSON line of a record's details: Json, Comments (the four texts), Intensity (the
// observed places in document order: level 1 to 4, name, intensity class when there is one,
// a station's coordinates, "complete": false on a prefecture not read to its end) and
// IntensityFailure (why reading the intensities stopped early; empty when it did not).
nlohmann::ordered_json DetailsToJson(const TJmaRec& Rec);
