/*
 * Tests the shared record of played sounds. SystemSound::play, vibrate and SoundPlayer playback
 * each append a PlayedSound entry with its kind, id or name, volume and clock time. AudioSession
 * holds a route name that tests can set. Both are shared across tests, so the fixture resets them
 * before and after each test, which keeps entries and routes from leaking between tests.
 */
#include "media/system_sound.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "media/audio_session.h"
#include "media/sound_player.h"
#include "support/app_test.h"

namespace {

using media::PlayedSound;
using media::SystemSound;

class SystemSoundTest : public zorvan::testing::AppTest {
  protected:
    // Resetting after the base setup gives each test an empty record and the default route,
    // whatever an earlier test left behind.
    void SetUp() override {
        AppTest::SetUp();
        SystemSound::reset();
        media::AudioSession::reset();
    }
    void TearDown() override {
        SystemSound::reset();
        media::AudioSession::reset();
        AppTest::TearDown();
    }
};

TEST_F(SystemSoundTest, RecordsSoundsAndVibrationsInOrderAtClockTime) {
    auto& clock = useVirtualClock(1000);
    SystemSound::play(1007);
    clock.advance(2);
    SystemSound::vibrate();
    // Playing the vibrate id is recorded as a vibration, not a system sound, so this call and the
    // one above bring the vibration count to 2.
    SystemSound::play(SystemSound::kVibrate);

    auto played = SystemSound::played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].kind, PlayedSound::Kind::SystemSound);
    EXPECT_EQ(played[0].soundId, 1007);
    // The virtual clock starts at 1000 and the advance of 2 puts the vibration at 1002, so each
    // time is the clock value at the moment of the call.
    EXPECT_DOUBLE_EQ(played[0].time, 1000);
    EXPECT_EQ(played[1].kind, PlayedSound::Kind::Vibration);
    EXPECT_DOUBLE_EQ(played[1].time, 1002);
    EXPECT_EQ(played[2].kind, PlayedSound::Kind::Vibration);
    EXPECT_EQ(SystemSound::vibrationCount(), 2);

    SystemSound::reset();
    EXPECT_TRUE(SystemSound::played().empty());
    EXPECT_EQ(SystemSound::vibrationCount(), 0);
}

TEST_F(SystemSoundTest, PlayerRecordsItsSoundAndPlaysUntilStopped) {
    media::SoundPlayer player("Voicemail.caf", "caff-bytes");
    player.setVolume(1.5f);  // clamped
    ASSERT_TRUE(player.prepareToPlay());
    EXPECT_FALSE(player.isPlaying());
    ASSERT_TRUE(player.play());
    EXPECT_TRUE(player.isPlaying());
    player.stop();
    EXPECT_FALSE(player.isPlaying());

    auto played = SystemSound::played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].kind, PlayedSound::Kind::Player);
    EXPECT_EQ(played[0].name, "Voicemail.caf");
    // The 1.5 set earlier is recorded as 1.0.
    EXPECT_FLOAT_EQ(played[0].volume, 1.0f);
}

TEST_F(SystemSoundTest, PlayerWithoutBytesNeverPlays) {
    // With empty bytes, prepareToPlay and play both fail, and nothing is added to the record.
    media::SoundPlayer player("missing.caf", "");
    EXPECT_FALSE(player.prepareToPlay());
    EXPECT_FALSE(player.play());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(SystemSound::played().empty());
}

TEST_F(SystemSoundTest, RouteNameIsWhatTestsSet) {
    EXPECT_EQ(media::AudioSession::currentRouteName(), "Speaker");
    media::AudioSession::setCurrentRouteName("");
    // An empty route name set by a test is returned as it is, not replaced by the "Speaker"
    // default.
    EXPECT_EQ(media::AudioSession::currentRouteName(), "");
    media::AudioSession::setCurrentRouteName("Headphone");
    EXPECT_EQ(media::AudioSession::currentRouteName(), "Headphone");
    media::AudioSession::reset();
    EXPECT_EQ(media::AudioSession::currentRouteName(), "Speaker");
}

TEST_F(SystemSoundTest, SoundsFromManyThreadsAreAllRecorded) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                SystemSound::play(1000 + i);
        });
    for (auto& thread : threads)
        thread.join();
    // Four threads of 100 plays each must leave exactly 400 entries, so no concurrent append is
    // lost.
    EXPECT_EQ(SystemSound::played().size(), 400u);
}

}  // namespace
