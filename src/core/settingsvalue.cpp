/*
 * Parses the settings file's integers: after blanks and a sign, a hexadecimal or decimal magnitude
 * is read as an unsigned 32-bit pattern and the sign is applied by wrapping negation. Hexadecimal
 * can give any pattern, while decimal stays within the signed range.
 */
#include "core/settingsvalue.h"

namespace {

int HexDigit(QChar C)
{
    const char16_t c = C.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::optional<std::uint32_t> ParseHex(QStringView Digits)
{
    // More than eight digits cannot fit in 32 bits; nothing after a prefix such as "$" is no
    // number.
    if (Digits.isEmpty() || Digits.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (QChar c : Digits) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<std::uint32_t> ParseDecimal(QStringView Digits, bool Negative)
{
    if (Digits.isEmpty())
        return std::nullopt;
    // The negative limit is one larger, so "-2147483648" is accepted: 2147483648 negated wraps to
    // the smallest int32.
    const std::int64_t limit = Negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (QChar c : Digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so the 64-bit value never grows past eleven digits.
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::int32_t> ParseSettingsInteger(QStringView Text)
{
    qsizetype pos = 0;
    while (pos < Text.size() && (Text[pos] == u' ' || Text[pos] == u'\t'))
        ++pos;
    bool negative = false;
    if (pos < Text.size() && (Text[pos] == u'-' || Text[pos] == u'+'))
        negative = Text[pos++] == u'-';
    const QStringView rest = Text.sliced(pos);
    std::optional<std::uint32_t> magnitude;
    if (rest.startsWith(u'$') || rest.startsWith(u'x', Qt::CaseInsensitive))
        magnitude = ParseHex(rest.sliced(1));
    else if (rest.startsWith(u"0x", Qt::CaseInsensitive))
        magnitude = ParseHex(rest.sliced(2));
    else
        magnitude = ParseDecimal(rest, negative);
    if (!magnitude)
        return std::nullopt;
    // Unsigned negation wraps: "-$1" gives 0xFFFFFFFF, which becomes -1, the same as "$FFFFFFFF".
    return static_cast<std::int32_t>(negative ? 0u - *magnitude : *magnitude);
}
