#include "feed/eqlist.h"

#include "core/log.h"
#include "feed/jsondocument.h"
#include "feed/valueparsers.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The list document is read on demand: only the entries newer than the last one taken are
// converted, the rest of the document is skipped over structurally. Detail documents, which
// are read whole and shown as a tree, keep the DOM reader.

namespace ondemand = simdjson::ondemand;

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Members of an entry that the record takes, in the order they are applied.
enum TMember { mJson, mEid, mIft, mAcd, mAnm, mTtl, mAt, mRdt, mCod, mMag, mMaxi, MemberCount };
constexpr std::array<std::string_view, MemberCount> MemberNames = {"json", "eid", "ift", "acd", "anm", "ttl",
                                                                   "at",   "rdt", "cod", "mag", "maxi"};

using TMemberTexts = std::array<std::optional<QString>, MemberCount>;

// A failure of the reader that makes the whole body unreadable.
struct TBrokenJson {};

void Check(simdjson::error_code Error)
{
    if (Error)
        throw TBrokenJson{};
}

TReportType TitleToReportType(const QString& Title)
{
    for (std::size_t i = 0; i < ReportTitles.size(); ++i) {
        if (Title.compare(ReportTitles[i], Qt::CaseInsensitive) == 0)
            return static_cast<TReportType>(i);
    }
    return rtOthers;
}

// A member's text as JsonText gives it for the same value: numbers, true, false and null
// are written out by the DOM reader, so that they read exactly as they always did.
QString ValueText(ondemand::value Value)
{
    ondemand::json_type type;
    Check(Value.type().get(type));
    switch (type) {
    case ondemand::json_type::string: {
        std::string_view text;
        Check(Value.get_string().get(text));
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case ondemand::json_type::object:
    case ondemand::json_type::array:
        return {};
    default: {
        std::string_view token = Value.raw_json_token();
        while (!token.empty() && std::strchr(" \t\r\n", token.back()))
            token.remove_suffix(1);
        const auto scalar = nlohmann::json::parse(token.begin(), token.end(), nullptr, false);
        if (scalar.is_discarded())
            throw TBrokenJson{};
        return JsonText(scalar);
    }
    }
}

// The texts of the members an entry has; a member named twice counts with its last value.
TMemberTexts ReadMembers(ondemand::object Entry)
{
    TMemberTexts texts;
    for (auto field : Entry) {
        std::string_view key;
        Check(field.unescaped_key().get(key));
        for (std::size_t m = 0; m < MemberCount; ++m) {
            if (key == MemberNames[m]) {
                ondemand::value value;
                Check(field.value().get(value));
                texts[m] = ValueText(value);
                break;
            }
        }
    }
    return texts;
}

std::unique_ptr<TJmaRec> MakeRec(const TMemberTexts& Texts)
{
    auto rec = std::make_unique<TJmaRec>();
    rec->Json = *Texts[mJson];
    if (Texts[mEid])
        rec->ID = *Texts[mEid];
    if (Texts[mIft])
        rec->IsTraining = *Texts[mIft] == QStringLiteral("発表_K");
    if (Texts[mAcd])
        rec->EpicenterCode = StrToIntZero(*Texts[mAcd]);
    if (Texts[mAnm])
        rec->EpicenterName = *Texts[mAnm];
    if (rec->EpicenterName.isEmpty())
        rec->EpicenterCode = 0;
    rec->ReportType = rtOthers;
    if (Texts[mTtl]) {
        rec->Title = *Texts[mTtl];
        rec->ReportType = TitleToReportType(rec->Title);
    }
    if (Texts[mAt])
        rec->OccurTime = JsonStrToDateTime(*Texts[mAt]);
    if (Texts[mRdt])
        rec->ReportTime = JsonStrToDateTime(*Texts[mRdt]);
    if (Texts[mCod])
        CodToEpicenter(*Texts[mCod], *rec);
    if (Texts[mMag])
        rec->Magnitude = StrToFloatZero(*Texts[mMag]);
    if (Texts[mMaxi])
        rec->MaxIntesity = *Texts[mMaxi];
    return rec;
}

// Bytes that matter to NestedDeeperThan; every other byte is passed over in one test.
enum TByteClass : std::uint8_t { bcNone, bcQuote, bcEscape, bcOpen, bcClose };
constexpr std::array<std::uint8_t, 256> ByteClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    classes['"'] = bcQuote;
    classes['\\'] = bcEscape;
    classes['['] = classes['{'] = bcOpen;
    classes[']'] = classes['}'] = bcClose;
    return classes;
}();

// Whether arrays and objects nest deeper than Limit anywhere in a document, fed the bytes
// that ByteClasses names with their positions, in order.
class TDepthCheck {
public:
    explicit TDepthCheck(int Limit)
        : FLimit(Limit)
    {
    }
    // True once the document nests too deeply.
    bool Visit(std::size_t At, char Byte)
    {
        if (At == FEscaped)
            return false;
        const std::uint8_t kind = ByteClasses[static_cast<unsigned char>(Byte)];
        if (FInString) {
            if (kind == bcQuote)
                FInString = false;
            else if (kind == bcEscape)
                FEscaped = At + 1;
            return false;
        }
        if (kind == bcQuote)
            FInString = true;
        else if (kind == bcOpen)
            return ++FDepth > FLimit;
        else if (kind == bcClose)
            --FDepth;
        return false;
    }

private:
    int FLimit;
    int FDepth = 0;
    bool FInString = false;
    std::size_t FEscaped = std::string_view::npos;  // the byte after a backslash in a string
};

// The reader itself never recurses, but a list nested that deeply is no list of reports.
// Most of a list document is text within strings: blocks of 16 bytes are searched for the
// bytes that matter at once.
bool NestedDeeperThan(std::string_view Text, int Limit)
{
    TDepthCheck check(Limit);
    std::size_t at = 0;
#if defined(__SSE2__)
    for (; at + 16 <= Text.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text.data() + at));
        __m128i hits = _mm_cmpeq_epi8(block, _mm_set1_epi8('"'));
        for (const char c : {'\\', '[', ']', '{', '}'})
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(c)));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1) {
            const std::size_t hit = at + static_cast<std::size_t>(std::countr_zero(mask));
            if (check.Visit(hit, Text[hit]))
                return true;
        }
    }
#endif
    for (; at < Text.size(); ++at) {
        if (ByteClasses[static_cast<unsigned char>(Text[at])] != bcNone && check.Visit(at, Text[at]))
            return true;
    }
    return false;
}

// Walks the entries up to the first one taken before (or without "json", or not an object),
// then skips the rest, so that a body broken anywhere is still told apart.
void WalkEntries(ondemand::array List, const QSet<QString>& Taken, TJmaRecList& FJsonList)
{
    bool walking = true;
    for (auto element : List) {
        ondemand::value value;
        Check(element.get(value));
        if (!walking)
            continue;
        ondemand::object entry;
        if (value.get_object().get(entry)) {
            walking = false;
            continue;
        }
        const TMemberTexts texts = ReadMembers(entry);
        if (!texts[mJson] || Taken.contains(*texts[mJson])) {
            walking = false;
            continue;
        }
        FJsonList.push_back(MakeRec(texts));
        walking = static_cast<int>(FJsonList.size()) < MaxNewReports;
    }
}

// Whether the body is one well-formed JSON value; used only for bodies that are not arrays,
// to tell a refused value from one that is no JSON at all.
bool IsOneJsonValue(std::string_view Text)
{
    return nlohmann::json::accept(Text.begin(), Text.end());
}

}  // namespace

TEqListRead ReadEqList(const QByteArray& Body, const QSet<QString>& Taken, TJmaRecList& FJsonList)
{
    std::string_view text(Body.constData(), static_cast<std::size_t>(Body.size()));
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    try {
        if (NestedDeeperThan(text, MaxJsonDepth))
            throw std::runtime_error("the list document is nested too deeply");
        thread_local ondemand::parser parser;
        const simdjson::padded_string padded(text);
        ondemand::document document;
        Check(parser.iterate(padded).get(document));
        ondemand::array list;
        if (const auto error = document.get_array().get(list)) {
            if (error != simdjson::INCORRECT_TYPE || !IsOneJsonValue(text))
                return TEqListRead::NotJson;
            throw std::runtime_error("the list document is not a JSON array");
        }
        TJmaRecList records;
        WalkEntries(list, Taken, records);
        // Anything after the array's end makes the body more than one value.
        if (!document.current_location().error())
            return TEqListRead::NotJson;
        if (!records.empty())
            FJsonList = std::move(records);
        return TEqListRead::Read;
    } catch (const TBrokenJson&) {
        return TEqListRead::NotJson;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TJMAAccess.GetEqList"), QString::fromUtf8(e.what()));
        return TEqListRead::Refused;
    }
}
