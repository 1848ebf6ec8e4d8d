#pragma once

#include "feed/jmarec.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

// A poll takes at most this many reports, whatever the length of the list document.
inline constexpr int MaxNewReports = 999;

using TJmaRecList = std::vector<std::unique_ptr<TJmaRec>>;

enum class TEqListRead {
    Read,      // a JSON array: its new entries are in FJsonList (none when nothing changed)
    NotJson,   // not one well-formed JSON value (nothing logged)
    Refused,   // a JSON value that is not an array, or nested too deeply (logged)
};

// Reads the reports of a list document (newest first) that are newer than every report
// taken before into FJsonList, newest first. The walk stops at the first entry whose "json"
// is in Taken: normally the newest report of the previous poll, but also any older one, so
// that a report which left the list cannot bring the whole list back a second time.
// Entries after that one are only skipped over, never converted. A body that is not JSON
// gives nothing; a JSON value that is not an array, or one nested deeper than MaxJsonDepth,
// is logged as "TJMAAccess.GetEqList" and gives nothing.
TEqListRead ReadEqList(const QByteArray& Body, const QSet<QString>& Taken, TJmaRecList& FJsonList);
