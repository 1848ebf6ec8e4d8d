#include "feed/recordjson.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Restores the numeric locale the test started with.
class NumericLocale {
public:
    NumericLocale() : saved(std::setlocale(LC_NUMERIC, nullptr)) {}
    ~NumericLocale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
    bool Use(const char* Name) { return std::setlocale(LC_NUMERIC, Name) != nullptr; }

private:
    std::string saved;
};

class RecordJsonNumbers : public testing::TestWithParam<const char*> {};

// Floats print as their shortest decimal whatever decimal mark the process's locale uses.
TEST_P(RecordJsonNumbers, PrintShortestDecimalsInAnyLocale)
{
    NumericLocale locale;
    if (!locale.Use(GetParam()))
        GTEST_SKIP() << GetParam() << " is not installed";
    TJmaRec rec;
    rec.Epicenter = {136.7f, 35.1f};
    rec.Magnitude = 6.8f;
    const auto json = RecordToJson(rec);
    EXPECT_EQ(json["Epicenter"].dump(), "[136.7,35.1]");
    EXPECT_EQ(json["Magnitude"].dump(), "6.8");
}

INSTANTIATE_TEST_SUITE_P(Locales, RecordJsonNumbers, testing::Values("C.UTF-8", "de_DE.UTF-8"));

}  // namespace
