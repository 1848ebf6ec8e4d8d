/*
 * Checks that ReadNotifySettings turns key and value pairs into TNotifySettings, and that
 * WriteNotifySettings writes them back in a fixed key order, in feed form. A value it cannot read
 * falls back to its default and logs one line. Unreadable area entries are dropped.
 */
#include "alert/notifysettings.h"

#include "testlog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class NotifySettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        StartFreshLog(FFolder.path());
    }
    QTemporaryDir FFolder;
};

// Keeps the given order, because written pairs are compared in order.
TSettingPairs Pairs(std::initializer_list<std::pair<const char*, const char*>> List)
{
    TSettingPairs pairs;
    for (const auto& [key, value] : List)
        pairs.emplace_back(QString::fromUtf8(key), QString::fromUtf8(value));
    return pairs;
}

TEST_F(NotifySettingsTest, NoKeysGiveTheDefaultsAndWriteThemInOrder)
{
    const TNotifySettings settings = ReadNotifySettings({});
    // With no keys, every field keeps its default, and Raise defaults to 5-.
    EXPECT_EQ(WriteNotifySettings(settings),
              Pairs({{"Enabled", "1"}, {"MinIntensity", "3"}, {"Areas", ""}, {"Sound", "1"}, {"Raise", "5-"},
                     {"Command", ""}}));
    EXPECT_TRUE(LogEntries().isEmpty());
}

TEST_F(NotifySettingsTest, ReadsWhatAUserWritesAndWritesItBackInTheFeedsForm)
{
    // Keys match regardless of case. Area rules split on ASCII or full-width commas and colons and
    // are trimmed. 5弱 and 6強 become ranks 5 and 8, which are written back as 5- and 6+.
    const TNotifySettings settings = ReadNotifySettings(
        Pairs({{"enabled", "0"}, {"MININTENSITY", "5弱"}, {"Areas", "石川県:1, 東京都２３区：3，輪島市:6強"},
               {"Sound", "$0"}, {"Raise", ""}, {"Command", " espeak-ng -v ja "}}));
    EXPECT_FALSE(settings.Enabled);
    EXPECT_EQ(settings.MinIntensity, 5);
    ASSERT_EQ(settings.Areas.size(), 3u);
    EXPECT_EQ(settings.Areas[1].Name, QStringLiteral("東京都２３区"));
    EXPECT_EQ(settings.Areas[1].MinRank, 3);
    EXPECT_FALSE(settings.Sound);
    // An empty Raise reads as 0 and is written back empty.
    EXPECT_EQ(settings.Raise, 0);
    EXPECT_EQ(settings.Command, QStringLiteral("espeak-ng -v ja"));
    EXPECT_EQ(WriteNotifySettings(settings),
              Pairs({{"Enabled", "0"}, {"MinIntensity", "5-"}, {"Areas", "石川県:1,東京都２３区:3,輪島市:6+"},
                     {"Sound", "0"}, {"Raise", ""}, {"Command", "espeak-ng -v ja"}}));
    EXPECT_TRUE(LogEntries().isEmpty());
}

TEST_F(NotifySettingsTest, AValueItCannotReadTakesItsDefaultWithOneLine)
{
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"Enabled", "yes"}, {"MinIntensity", "5"}, {"MinIntensity", ""}, {"Sound", "on"}, {"Raise", "high"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        StartFreshLog(FFolder.path());
        const TNotifySettings settings = ReadNotifySettings(Pairs({{c.key, c.value}}));
        // Comparing the written pairs checks that every field fell back to its default.
        EXPECT_EQ(WriteNotifySettings(settings), WriteNotifySettings(TNotifySettings{}));
        const QStringList log = LogEntries();
        ASSERT_EQ(log.size(), 1);
        // The log line starts with the reading method's name, followed by the key.
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("TMainForm.LoadSettings-") + QString::fromUtf8(c.key)));
    }
}

TEST_F(NotifySettingsTest, AreaRulesItCannotReadAreLeftOutAloneWithOneLine)
{
    // An entry with no colon, an empty name or an unreadable rank is dropped, and the empty entry
    // between two commas is skipped. The one log line holds the three rejected entries joined by
    // commas.
    const TNotifySettings settings = ReadNotifySettings(Pairs({{"Areas", "石川県:1,東京都,:3,大阪府:x,,京都府:4"}}));
    ASSERT_EQ(settings.Areas.size(), 2u);
    EXPECT_EQ(settings.Areas[0].Name, QStringLiteral("石川県"));
    EXPECT_EQ(settings.Areas[1].Name, QStringLiteral("京都府"));
    const QStringList log = LogEntries();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("東京都,:3,大阪府:x")));
}

}  // namespace
