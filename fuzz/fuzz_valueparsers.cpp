#include "feed/valueparsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    TJmaRec rec, fromBytes;
    CodToEpicenter(text, rec);
    CodToEpicenter(bytes, fromBytes);
    (void)DegMinToDegree(text);
    if (JsonStrToDateTime(text) != JsonStrToDateTime(bytes) || !SameBits(StrToFloatZero(text), StrToFloatZero(bytes)) ||
        StrToIntZero(text) != StrToIntZero(bytes) || !SameBits(rec.Epicenter.X, fromBytes.Epicenter.X) ||
        !SameBits(rec.Epicenter.Y, fromBytes.Epicenter.Y) || rec.Depth != fromBytes.Depth)
        std::abort();
    return 0;
}
