/*
 * The records command reads one earthquake list file and parses it into records with ReadEqList.
 * It prints each record as one JSON line in list order. An unreadable file exits with 2.
 */
#include "commands.h"

#include "feed/eqlist.h"
#include "feed/recordjson.h"

#include <cstdio>

namespace {

int Records(const QStringList& Args)
{
    if (Args.size() != 1)
        return UsageError("records");
    const std::optional<QByteArray> body = ReadInputFile(Args[0]);
    if (!body)
        return 2;
    TJmaRecList records;
    ReadEqList(*body, {}, records);
    // A list that yields no records prints nothing and still exits with 0.
    for (const auto& rec : records)
        std::printf("%s\n", RecordToJson(*rec).dump().c_str());
    return 0;
}

[[maybe_unused]] const bool registered = RegisterCommand("records", "records FILE", Records);

}  // namespace
