#include "feed/eqlist.h"

#include "core/log.h"
#include "feed/contentcoding.h"
#include "feed/jsondocument.h"
#include "feed/valueparsers.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The list document is read on demand: only the entries newer than the last one taken are
// converted, the rest of the document is skipped over structurally. Detail documents, which
// are read whole and shown as a tree, keep the DOM reader.

namespace ondemand = simdjson::ondemand;

static_assert(BodyPadding >= simdjson::SIMDJSON_PADDING, "an inflated list must be readable in place");

namespace {

constexpr std::string_view TrainingKind = "発表_K";  // "ift" of a training report

// Members of an entry that the record takes, in the order they are applied.
enum TMember { mJson, mEid, mIft, mAcd, mAnm, mTtl, mAt, mRdt, mCod, mMag, mMaxi, MemberCount };
constexpr std::array<std::string_view, MemberCount> MemberNames = {"json", "eid", "ift", "acd", "anm", "ttl",
                                                                   "at",   "rdt", "cod", "mag", "maxi"};

// The texts of the members an entry has, as UTF-8: a string's content read in place (in the
// reader's own buffer, valid while the document is read), any other scalar written out.
struct TMemberTexts {
    std::array<std::optional<std::string_view>, MemberCount> Utf8;
    std::array<std::string, MemberCount> Written;  // what Utf8 views for a scalar written out
};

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
void ReadText(ondemand::value Value, std::size_t Member, TMemberTexts& Texts)
{
    ondemand::json_type type;
    Check(Value.type().get(type));
    switch (type) {
    case ondemand::json_type::string: {
        std::string_view text;
        Check(Value.get_string().get(text));
        Texts.Utf8[Member] = text;
        return;
    }
    case ondemand::json_type::object:
    case ondemand::json_type::array:
        Texts.Utf8[Member] = std::string_view();
        return;
    default: {
        std::string_view token = Value.raw_json_token();
        while (!token.empty() && std::strchr(" \t\r\n", token.back()))
            token.remove_suffix(1);
        const auto scalar = nlohmann::json::parse(token.begin(), token.end(), nullptr, false);
        if (scalar.is_discarded())
            throw TBrokenJson{};
        Texts.Written[Member] = JsonText(scalar).toStdString();
        Texts.Utf8[Member] = Texts.Written[Member];
        return;
    }
    }
}

// Reads the members an entry has into Texts; a member named twice counts with its last value.
void ReadMembers(ondemand::object Entry, TMemberTexts& Texts)
{
    for (auto field : Entry) {
        std::string_view key;
        Check(field.unescaped_key().get(key));
        for (std::size_t m = 0; m < MemberCount; ++m) {
            if (key == MemberNames[m]) {
                ondemand::value value;
                Check(field.value().get(value));
                ReadText(value, m, Texts);
                break;
            }
        }
    }
}

QString Text(std::string_view Utf8)
{
    return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
}

std::unique_ptr<TJmaRec> MakeRec(QString Json, const TMemberTexts& Texts)
{
    const auto& texts = Texts.Utf8;
    auto rec = std::make_unique<TJmaRec>();
    rec->Json = std::move(Json);
    if (texts[mEid])
        rec->ID = Text(*texts[mEid]);
    if (texts[mIft])
        rec->IsTraining = *texts[mIft] == TrainingKind;
    if (texts[mAcd])
        rec->EpicenterCode = StrToIntZero(*texts[mAcd]);
    if (texts[mAnm])
        rec->EpicenterName = Text(*texts[mAnm]);
    if (rec->EpicenterName.isEmpty())
        rec->EpicenterCode = 0;
    rec->ReportType = rtOthers;
    if (texts[mTtl]) {
        rec->Title = Text(*texts[mTtl]);
        rec->ReportType = TitleToReportType(rec->Title);
    }
    if (texts[mAt])
        rec->OccurTime = JsonStrToDateTime(*texts[mAt]);
    if (texts[mRdt])
        rec->ReportTime = JsonStrToDateTime(*texts[mRdt]);
    if (texts[mCod])
        CodToEpicenter(*texts[mCod], *rec);
    if (texts[mMag])
        rec->Magnitude = StrToFloatZero(*texts[mMag]);
    if (texts[mMaxi])
        rec->MaxIntesity = Text(*texts[mMaxi]);
    return rec;
}

// Bytes that matter to NestedDeeperThan; every other byte is passed over.
enum TByteClass : std::uint8_t { bcNone, bcQuote, bcEscape, bcOpen, bcClose };
constexpr std::array<std::uint8_t, 256> ByteClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    classes['"'] = bcQuote;
    classes['\\'] = bcEscape;
    classes['['] = classes['{'] = bcOpen;
    classes[']'] = classes['}'] = bcClose;
    return classes;
}();

// Which bytes of a block of 64 are quotes, backslashes, opening and closing brackets: bit i
// stands for byte i.
struct TBlockMasks {
    std::uint64_t Quotes = 0;
    std::uint64_t Backslashes = 0;
    std::uint64_t Opens = 0;
    std::uint64_t Closes = 0;
};

constexpr std::size_t BlockSize = 64;

TBlockMasks Classify(const char* Block)
{
    TBlockMasks masks;
#if defined(__SSE2__)
    for (std::size_t part = 0; part < BlockSize; part += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Block + part));
        const auto bits = [&bytes, part](std::initializer_list<char> Chars) {
            __m128i hits = _mm_setzero_si128();
            for (const char c : Chars)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << part;
        };
        masks.Quotes |= bits({'"'});
        masks.Backslashes |= bits({'\\'});
        masks.Opens |= bits({'[', '{'});
        masks.Closes |= bits({']', '}'});
    }
#else
    for (std::size_t i = 0; i < BlockSize; ++i) {
        const std::uint64_t bit = std::uint64_t{1} << i;
        switch (ByteClasses[static_cast<unsigned char>(Block[i])]) {
        case bcQuote: masks.Quotes |= bit; break;
        case bcEscape: masks.Backslashes |= bit; break;
        case bcOpen: masks.Opens |= bit; break;
        case bcClose: masks.Closes |= bit; break;
        default: break;
        }
    }
#endif
    return masks;
}

// Bit i set when an odd number of the bits 0 to i of Bits are set.
std::uint64_t PrefixXor(std::uint64_t Bits)
{
    for (int shift = 1; shift < 64; shift *= 2)
        Bits ^= Bits << shift;
    return Bits;
}

// Whether arrays and objects nest deeper than Limit anywhere in a document, fed its bytes
// that matter in order: a block at a time where it holds no backslash, otherwise byte by byte.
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
    // Whether the block at At can be taken whole: no byte in it is escaped.
    bool CanTakeBlock(std::size_t At, const TBlockMasks& Masks) const
    {
        return Masks.Backslashes == 0 && FEscaped != At;
    }
    // A block without escapes: each quote opens or closes a string, so which bytes lie within
    // strings follows from the quotes alone. Brackets are walked one by one only when the
    // block could pass the limit.
    bool TakeBlock(const TBlockMasks& Masks)
    {
        const std::uint64_t inString = PrefixXor(Masks.Quotes) ^ (FInString ? ~std::uint64_t{0} : 0);
        FInString = (inString >> 63) != 0;
        const std::uint64_t opens = Masks.Opens & ~inString;
        const std::uint64_t closes = Masks.Closes & ~inString;
        if (FDepth + std::popcount(opens) <= FLimit) {
            FDepth += std::popcount(opens) - std::popcount(closes);
            return false;
        }
        for (std::uint64_t brackets = opens | closes; brackets != 0; brackets &= brackets - 1) {
            if (opens & brackets & -brackets) {
                if (++FDepth > FLimit)
                    return true;
            } else {
                --FDepth;
            }
        }
        return false;
    }

private:
    int FLimit;
    int FDepth = 0;
    bool FInString = false;
    std::size_t FEscaped = std::string_view::npos;  // the byte after a backslash in a string
};

// The reader itself never recurses, but a list nested that deeply is no list of reports.
// Most of a list document is text within strings, and backslashes are rare: blocks of 64
// bytes are classified at once.
bool NestedDeeperThan(std::string_view Text, int Limit)
{
    TDepthCheck check(Limit);
    std::size_t at = 0;
    for (; at + BlockSize <= Text.size(); at += BlockSize) {
        const TBlockMasks masks = Classify(Text.data() + at);
        if (check.CanTakeBlock(at, masks)) {
            if (check.TakeBlock(masks))
                return true;
            continue;
        }
        for (std::uint64_t bits = masks.Quotes | masks.Backslashes | masks.Opens | masks.Closes; bits != 0;
             bits &= bits - 1) {
            const std::size_t hit = at + static_cast<std::size_t>(std::countr_zero(bits));
            if (check.Visit(hit, Text[hit]))
                return true;
        }
    }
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
        TMemberTexts texts;
        ReadMembers(entry, texts);
        QString json = texts.Utf8[mJson] ? Text(*texts.Utf8[mJson]) : QString();
        if (!texts.Utf8[mJson] || Taken.contains(json)) {
            walking = false;
            continue;
        }
        FJsonList.push_back(MakeRec(std::move(json), texts));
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
    const QByteArrayView content = WithoutBom(Body);
    const std::string_view text(content.data(), static_cast<std::size_t>(content.size()));
    try {
        if (NestedDeeperThan(text, MaxJsonDepth))
            throw std::runtime_error("the list document is nested too deeply");
        thread_local ondemand::parser parser;
        // A body inflated here has room after its end for the reader to look beyond it;
        // any other is copied into a buffer that has. Only the space after the data counts:
        // capacity() also holds any before it. (data_ptr() has no const overload in Qt 6.4.)
        const std::size_t room = static_cast<std::size_t>(const_cast<QByteArray&>(Body).data_ptr().freeSpaceAtEnd());
        std::optional<simdjson::padded_string> copy;
        if (room < simdjson::SIMDJSON_PADDING)
            copy.emplace(text);
        const simdjson::padded_string_view padded = copy ? simdjson::padded_string_view(*copy)
                                                         : simdjson::padded_string_view(text, text.size() + room);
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
