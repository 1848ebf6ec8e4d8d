#include "asciistandin.h"
#include "feed/valueparsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

bool SameBits(float A, float B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

}  // namespace

// Every value parser on the same text, as the list walk may hand any of them any member; the
// walk hands them UTF-8 bytes, which must read as the same text as a QString does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string standIn = AsciiStandIn(text);
    TJmaRec rec, fromBytes;
    CodToEpicenter(text, rec);
    CodToEpicenter(bytes, fromBytes);
    if (!SameBits(DegMinToDegree(bytes), DegMinToDegree(standIn)) ||
        JsonStrToDateTime(bytes) != JsonStrToDateTime(standIn) ||
        !SameBits(StrToFloatZero(bytes), StrToFloatZero(standIn)) || StrToIntZero(bytes) != StrToIntZero(standIn) ||
        !SameBits(rec.Epicenter.X, fromBytes.Epicenter.X) ||
        !SameBits(rec.Epicenter.Y, fromBytes.Epicenter.Y) || rec.Depth != fromBytes.Depth)
        std::abort();
    return 0;
}
