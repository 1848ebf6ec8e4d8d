/*
 * The details command reads one detail document for a report type given by its ordinal. It fills a
 * record's details from the document and prints them as one JSON line.
 */
#include "commands.h"

#include "feed/details.h"
#include "feed/recordjson.h"

#include <QFileInfo>

#include <cstdio>

namespace {

int Details(const QStringList& Args)
{
    bool isNumber = false;
    const int type = Args.size() == 2 ? Args[0].toInt(&isNumber) : -1;
    // Exactly two arguments are needed, the first an integer from rtNormal to rtOthers; a first
    // argument such as "x" leaves isNumber false and is a usage error.
    if (!isNumber || type < rtNormal || type > rtOthers)
        return UsageError("details");
    const std::optional<QByteArray> body = ReadInputFile(Args[1]);
    // A file that cannot be read exits with 2, as in the other commands.
    if (!body)
        return 2;
    TJmaRec rec;
    rec.ReportType = static_cast<TReportType>(type);
    rec.Json = QFileInfo(Args[1]).fileName();
    // Rejections are logged by FillDetails itself; the message only points there.
    if (!FillDetails(rec, *body)) {
        PrintError(Args[1] + QStringLiteral(": not a detail document (see the log)"));
        return 1;
    }
    std::printf("%s\n", DetailsToJson(rec).dump().c_str());
    return 0;
}

[[maybe_unused]] const bool registered = RegisterCommand("details", "details TYPE FILE (TYPE is a report type ordinal, 0 to 5)", Details);

}  // namespace
