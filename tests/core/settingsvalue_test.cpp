/*
 * Checks ParseSettingsInteger against a table of inputs: signed decimal after leading blanks,
 * hexadecimal after "$", "0x" or "X", the 32-bit limits, and inputs it must refuse with nullopt.
 */
#include "core/settingsvalue.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsInteger, DecimalAndHexadecimalFormsInThe32BitRange)
{
    // Hexadecimal wraps into the signed range, so "$FFFFFFFF" gives -1, while decimal 2147483648
    // is refused; a trailing blank is refused.
    const struct {
        const char* Text;
        std::optional<std::int32_t> Value;
    } cases[] = {
        {"0", 0},           {" \t12", 12},        {"-5", -5},         {"+7", 7},
        {"$1F", 31},        {"0x1f", 31},         {"X10", 16},        {"$FFFFFFFF", -1},
        {"-$1", -1},        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt}, {"$123456789", std::nullopt}, {"", std::nullopt},
        {"-", std::nullopt}, {"$", std::nullopt}, {"12a", std::nullopt}, {"on", std::nullopt},
        {"1 ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ParseSettingsInteger(QString::fromUtf8(c.Text)), c.Value);
    }
}

}  // namespace
