#include "alert/alertsound.h"

#include "fakecanberra.h"
#include "testlog.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <vector>

namespace {

TEST(CanberraLibraryTest, LoadsEveryFunctionOrSaysWhyNot)
{
    const struct {
        const char* Soname;
        const char* Error;  // a part of the reason; empty: loaded
    } cases[] = {
        {CanberraSoname, ""},
        {"libcanberra.so.404", "libcanberra.so.404: cannot open shared object file"},
        {"libc.so.6", "undefined symbol: ca_context_create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Soname);
        const TCanberraLibrary library = LoadCanberraLibrary(c.Soname);
        if (*c.Error) {
            EXPECT_TRUE(library.Error.contains(QString::fromUtf8(c.Error))) << library.Error.toStdString();
            continue;
        }
        EXPECT_EQ(library.Error, QString());
        for (const bool found : {!!library.ContextCreate, !!library.ContextSetDriver, !!library.ContextChangeProps,
                                 !!library.ContextOpen, !!library.ContextPlay, !!library.ContextDestroy,
                                 !!library.StrError})
            EXPECT_TRUE(found);
    }
}

const TCanberraLibrary& MissingLibrary()
{
    static const TCanberraLibrary library = LoadCanberraLibrary("libcanberra.so.404");
    return library;
}

class AlertSoundTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        TFakeCanberra::Reset();
    }
    // A held sound system must not outlast the test that held it.
    void TearDown() override
    {
        TFakeCanberra::Answer();
        ScratchFolderTest::TearDown();
    }
    TAlertSound::TStarted Record()
    {
        return [this](bool Started) { FStarted.push_back(Started); };
    }
    bool WaitStarted(std::size_t Count)
    {
        return QTest::qWaitFor([&] { return FStarted.size() >= Count; }, 5000);
    }

    std::vector<bool> FStarted;
};

TEST_F(AlertSoundTest, WithoutTheLibraryEverySoundFailsAndTheFirstIsLogged)
{
    TAlertSound sound(QStringLiteral("io.example.App"), {}, MissingLibrary);
    sound.Play(true, Record());
    sound.Play(false, Record());
    ASSERT_TRUE(WaitStarted(2));
    EXPECT_EQ(FStarted, (std::vector<bool>{false, false}));
    const QStringList log = LogEntries();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("TAlertSound.Play-libcanberra cannot be loaded: libcanberra.so.404: ")))
        << log[0].toStdString();
}

// The sounds asked for while the sound system keeps the sound's thread waiting are started
// in order once it answers; asking returned at once.
TEST_F(AlertSoundTest, PlayDoesNotWaitForTheSoundSystem)
{
    TAlertSound sound({}, {}, TFakeCanberra::Library);
    sound.Play(true, Record());
    ASSERT_TRUE(TFakeCanberra::WaitHeld());
    sound.Play(false, Record());
    sound.Play(true, Record());
    QTest::qWait(50);
    EXPECT_TRUE(FStarted.empty());
    TFakeCanberra::Answer();
    ASSERT_TRUE(WaitStarted(3));
    EXPECT_EQ(FStarted, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(TFakeCanberra::Played(), (std::vector<std::string>{CriticalSoundId, NormalSoundId, CriticalSoundId}));
    EXPECT_EQ(Log(), QString());
}

// A sound system that never answers must not keep the program from ending.
TEST_F(AlertSoundTest, ASoundHeldInTheSoundSystemDoesNotHoldItsOwner)
{
    auto sound = std::make_unique<TAlertSound>(QString(), QString(), TFakeCanberra::Library);
    sound->Play(true, Record());
    sound->Play(false, Record());
    ASSERT_TRUE(TFakeCanberra::WaitHeld());
    sound.reset();
    TFakeCanberra::Answer();
    ASSERT_TRUE(TFakeCanberra::WaitDestroyed());
    QTest::qWait(50);
    EXPECT_TRUE(FStarted.empty());
    // the sound under way when it was held still starts; the one behind it is dropped
    EXPECT_EQ(TFakeCanberra::Played(), std::vector<std::string>{CriticalSoundId});
}

}  // namespace
