/*
 * Tests the locked record list that PushRec, PopRec and RecCount work on, its push hook, how
 * MakeEqHistRec wraps a record with its summary texts, and the order of ReportTitles. The list is
 * first in, first out and holds pointers to records that live on the test's stack. A null list or
 * a null record makes each call do nothing.
 */
#include "feed/jmarec.h"

#include <gtest/gtest.h>

#include <vector>

TEST(LockedList, PopsInPushOrderThenNothing)
{
    TDetailList list;
    TJmaRec a, b, c;
    PushRec(&list, &a);
    PushRec(&list, &b);
    PushRec(&list, &c);
    EXPECT_EQ(RecCount(&list), 3);
    EXPECT_EQ(PopRec(&list), &a);
    EXPECT_EQ(PopRec(&list), &b);
    EXPECT_EQ(PopRec(&list), &c);
    // An empty list gives nullptr instead of failing, so a consumer can pop until it sees nullptr.
    EXPECT_EQ(PopRec(&list), nullptr);
    EXPECT_EQ(RecCount(&list), 0);
}

TEST(LockedList, SamePointerTwiceGivesTwoEntries)
{
    TDetailList list;
    TJmaRec a;
    PushRec(&list, &a);
    // Pushes are not checked for duplicates, so the same pointer is kept twice.
    PushRec(&list, &a);
    EXPECT_EQ(PopRec(&list), &a);
    EXPECT_EQ(PopRec(&list), &a);
}

TEST(LockedList, MissingListOrRecordDoesNothing)
{
    TDetailList list;
    PushRec<TJmaRec>(&list, nullptr);
    EXPECT_EQ(RecCount(&list), 0);
    TJmaRec a;
    PushRec<TJmaRec>(nullptr, &a);
    EXPECT_EQ(PopRec<TJmaRec>(nullptr), nullptr);
    EXPECT_EQ(RecCount<TJmaRec>(nullptr), 0);
}

// The hook fires when a push finds the list empty, so that a consumer which pops until the
// list is empty is woken once per batch and misses none; it may itself use the list.
TEST(LockedList, PushHookFiresWhenAPushFindsTheListEmpty)
{
    TDetailList list;
    TJmaRec a, b;
    std::vector<int> countsSeen;
    // The hook notes RecCount at the moment it runs. Seeing 1 shows that it runs after the record
    // is added, and that the list can be called from inside the hook.
    list.SetPushHook([&] { countsSeen.push_back(RecCount(&list)); });
    PushRec(&list, &a);
    // This push finds one record already there, so the hook stays quiet.
    PushRec(&list, &b);
    EXPECT_EQ(countsSeen, std::vector<int>{1});
    while (PopRec(&list)) {
    }
    // The list was emptied, so this push fires the hook a second time.
    PushRec(&list, &a);
    EXPECT_EQ(countsSeen, (std::vector<int>{1, 1}));
    // An empty function clears the hook, so the later push finds an empty list and still fires
    // nothing.
    list.SetPushHook({});
    PopRec(&list);
    PushRec(&list, &b);
    EXPECT_EQ(countsSeen.size(), 2u);
}

TEST(EqHistRec, CarriesTheSummaryAndOwnsTheRecord)
{
    const struct {
        float magnitude;
        const char* text;
    } cases[] = {{0.0f, "0.0"}, {6.1f, "6.1"}, {7.1f, "7.1"}, {3.96f, "4.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto rec = std::make_unique<TJmaRec>();
        rec->Magnitude = c.magnitude;
        rec->EpicenterName = QStringLiteral("熊本県熊本地方");
        rec->Depth = QStringLiteral("10km");
        rec->Epicenter = {130.8f, 32.7f};
        TJmaRec* raw = rec.get();
        // The envelope takes over the record: the same pointer comes back through JmaRec.
        const auto env = MakeEqHistRec(std::move(rec));
        EXPECT_EQ(env->EqHistSite, asNewKisho);
        EXPECT_EQ(env->Magnitude, QString::fromLatin1(c.text));
        EXPECT_EQ(env->EpiCenterName, QStringLiteral("熊本県熊本地方"));
        EXPECT_EQ(env->Depth, QStringLiteral("10km"));
        EXPECT_FLOAT_EQ(env->EpiCenterPos.X, 130.8f);
        EXPECT_FALSE(env->AcquisitionTime.isNull());
        EXPECT_EQ(env->JmaRec.get(), raw);
        EXPECT_EQ(env->MapStream, nullptr);
    }
}

TEST(ReportTitles, OrderFollowsTheReportTypes)
{
    EXPECT_EQ(ReportTitles[rtNormal], QStringLiteral("震源・震度情報"));
    EXPECT_EQ(ReportTitles[rtIntensityOnly], QStringLiteral("震度速報"));
    EXPECT_EQ(ReportTitles[rtEpicenterChanged], QStringLiteral("顕著な地震の震源要素更新のお知らせ"));
    EXPECT_TRUE(ReportTitles[rtOthers].isEmpty());
}
