/*
 * Tests how PlayerManager picks a player from a path, measures durations and reports the end of
 * Ogg and MP3 playback to its PlayingDelegate. It also covers the stop-on-second-tap rule,
 * interruptions, the audio session's proximity category and the older Ogg download-and-play
 * wrapper. Every test runs on VoiceTest's virtual clock, so playback moves only when pump or
 * pumpUntil advance it, and drain runs what background queues hand to the main thread. SetUp
 * writes the sample files under home() and takes the shared manager, which VoiceTest::TearDown
 * releases after each test.
 */
#include "service/voice/PlayerManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "gfx/color.h"
#include "gfx/image.h"
#include "media/audio_file_player.h"
#include "media/audio_output_queue.h"
#include "media/audio_session.h"
#include "service/voice/AudioDownLoadAndPlayServiceOgg.h"
#include "service/voice/QVMp3Player.h"
#include "service/voice/QVOggPlayer.h"
#include "ui/image_view.h"
#include "voice_test_support.h"

namespace {

using namespace zorvan;
using namespace zorvan::testing;

class StopListener : public PlayingDelegate {
  public:
    // Counts every end report and latches onMainThread to false as soon as one arrives off the
    // main run loop.
    void playingStoped() override {
        ++stops;
        onMainThread = onMainThread && fnd::RunLoop::main().isCurrent();
    }
    std::atomic<int> stops{0};
    std::atomic<bool> onMainThread{true};
};

class PlayerManagerTest : public VoiceTest {
  protected:
    void SetUp() override {
        VoiceTest::SetUp();
        manager = PlayerManager::sharedManager();
        // std::ofstream does not create directories, so the a.ogg directory must exist before the
        // .amr file inside it is written.
        std::filesystem::create_directories(home() + "/a.ogg");
        // Each voice file holds 20 Speex packets of 160 samples at 8000 Hz, which is 0.4 s of
        // sound.
        writeFile(home() + "/voice.ogg", encodeVoiceFile(20));
        writeFile(home() + "/voice.spx", encodeVoiceFile(20));
        writeFile(home() + "/a.ogg/voice.amr", encodeVoiceFile(20));
        writeFile(home() + "/voice.mp3", mp3Of(1.0));
        // Four bytes of "RIFF" are not a playable file, so this path is expected to stop at once.
        writeFile(home() + "/voice.wav", "RIFF");
    }
    std::shared_ptr<PlayerManager> manager;
    std::shared_ptr<StopListener> listener = std::make_shared<StopListener>();
};

// Expects the Ogg player for .ogg, .spx and even an .amr file inside a directory named a.ogg, and
// the MP3 player for an existing .mp3. A missing .mp3 or the .wav makes no player and one
// immediate stop, and no path does nothing at all.
TEST_F(PlayerManagerTest, PicksThePlayerByTheFileName) {
    enum Expect { Ogg, Mp3, StoppedAtOnce, Nothing };
    struct Case {
        std::optional<std::string> path;
        Expect expect;
    };
    const std::vector<Case> cases = {
        {home() + "/voice.ogg", Ogg},
        {home() + "/voice.spx", Ogg},
        {home() + "/a.ogg/voice.amr", Ogg},
        {home() + "/voice.mp3", Mp3},
        {home() + "/missing.mp3", StoppedAtOnce},
        {home() + "/voice.wav", StoppedAtOnce},
        {std::nullopt, Nothing},
    };
    for (const Case& c : cases) {
        auto who = c.path.value_or("nil");
        // A new listener per case keeps stop counts from carrying over, including the stop that
        // stopPlaying sends at the end of the previous case.
        listener = std::make_shared<StopListener>();
        manager->playAudioWithFileName(c.path, listener, nullptr);
        auto player = manager->audioPlayer();
        EXPECT_EQ(bool(std::dynamic_pointer_cast<QVOggPlayer>(player)), c.expect == Ogg) << who;
        EXPECT_EQ(bool(std::dynamic_pointer_cast<QVMp3Player>(player)), c.expect == Mp3) << who;
        if (player) {
            EXPECT_TRUE(player->isPlaying()) << who;
        }
        EXPECT_EQ(listener->stops, c.expect == StoppedAtOnce ? 1 : 0) << who;
        // Stopping and draining leaves the manager idle before the next case starts.
        manager->stopPlaying();
        drain();
    }
}

TEST_F(PlayerManagerTest, DurationsByFileKind) {
    EXPECT_FLOAT_EQ(PlayerManager::getTimeFromFilePath(home() + "/voice.ogg"), 0.4f);
    float mp3 = PlayerManager::getTimeFromFilePath(home() + "/voice.mp3");
    EXPECT_GE(mp3, 1.0f);  // LAME's delay and padding come on top
    EXPECT_LE(mp3, 1.25f);
    EXPECT_FLOAT_EQ(PlayerManager::getTimeFromFilePath(std::nullopt), 0.0f);
    EXPECT_FLOAT_EQ(PlayerManager::getTimeFromFilePath(home() + "/missing.mp3"), 0.0f);
    EXPECT_FLOAT_EQ(PlayerManager::getTimeFromFilePath(home() + "/missing.ogg"), 0.0f);
    // The test expects a missing path to count as MP3.
    EXPECT_TRUE(PlayerManager::isMp3(std::nullopt));
}

TEST_F(PlayerManagerTest, OggPlaybackEndsOnTheMainThreadAndStopsTheAnimation) {
    auto view = std::make_shared<ui::ImageView>();
    view->setAnimationImages({gfx::Image::filled(2, 2, gfx::Color::rgba(0, 0, 1)),
                              gfx::Image::filled(2, 2, gfx::Color::rgba(0, 1, 0))});
    // Passing a view makes the manager run its animation images while the Ogg file plays.
    manager->playAudioWithFileName(home() + "/voice.ogg", listener, view);
    EXPECT_TRUE(view->isAnimating());
    ASSERT_TRUE(pumpUntil([&] { return listener->stops > 0; }));
    EXPECT_TRUE(listener->onMainThread);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(manager->audioPlayer(), nullptr);
    std::size_t played = 0;
    for (auto& b : media::AudioOutputQueue::history())
        played += b.bytes.size();
    // 20 packets, each decoding to 160 16-bit samples (320 bytes), give 6400 bytes sent to the
    // output queue.
    EXPECT_EQ(played, 20u * 320u);
}

TEST_F(PlayerManagerTest, ATapWhilePlayingOnlyStops) {
    manager->playAudioWithFileName(home() + "/voice.ogg", listener, nullptr);
    // A second play call while one is playing is expected to stop the first without starting the
    // .spx file.
    manager->playAudioWithFileName(home() + "/voice.spx", listener, nullptr);
    EXPECT_EQ(manager->audioPlayer(), nullptr);
    EXPECT_EQ(listener->stops, 1);
    pump(1.5);
    EXPECT_EQ(listener->stops, 1);  // the stopped playback does not end a second time
    manager->stopPlaying();
    EXPECT_EQ(listener->stops, 2);  // told even when nothing plays
}

TEST_F(PlayerManagerTest, Mp3PlaysForItsDurationAndResumesAfterAnInterruption) {
    double duration = PlayerManager::getTimeFromFilePath(home() + "/voice.mp3");
    manager->playAudioWithFileName(home() + "/voice.mp3", listener, nullptr);
    // After 0.5 s of playback, a 2 s interruption must not end it; the clock time spent
    // interrupted does not count.
    pump(0.5);
    media::AudioFilePlayer::beginInterruption();
    pump(2.0);
    EXPECT_EQ(listener->stops, 0);
    media::AudioFilePlayer::endInterruption(media::AudioFilePlayer::kInterruptionShouldResume);
    // Roughly duration - 0.5 s remain after the resume, so no end may come within duration - 0.6
    // s, but one must come within the next 0.2 s.
    EXPECT_FALSE(pumpUntil([&] { return listener->stops > 0; }, duration - 0.6));
    EXPECT_TRUE(pumpUntil([&] { return listener->stops > 0; }, 0.2));
}

TEST_F(PlayerManagerTest, UndecodableMp3EndsLikeADecodeError) {
    // 3000 bytes of 0x55 carry no MP3 frames, so decoding fails and must end like a normal stop,
    // with one report and no player left.
    writeFile(home() + "/bad.mp3", std::string(3000, '\x55'));
    manager->playAudioWithFileName(home() + "/bad.mp3", listener, nullptr);
    drain();
    EXPECT_EQ(listener->stops, 1);
    EXPECT_EQ(manager->audioPlayer(), nullptr);
}

TEST_F(PlayerManagerTest, ProximitySwitchesTheSessionCategory) {
    // The near state expects the PlayAndRecord category; the far state expects Playback with the
    // speaker override on.
    media::AudioSession::setProximityState(true);
    EXPECT_EQ(media::AudioSession::category(), media::AudioSession::Category::PlayAndRecord);
    media::AudioSession::setProximityState(false);
    EXPECT_EQ(media::AudioSession::category(), media::AudioSession::Category::Playback);
    EXPECT_TRUE(media::AudioSession::speakerOverride());
}

class FinishCounter : public AudioDownLoadAndPlayServiceDelegate {
  public:
    void audioDownLoadAndPlayServiceFinish() override { ++finishes; }
    int finishes = 0;
};

TEST_F(PlayerManagerTest, OlderOggWrapperReportsTheEnd) {
    auto finish = std::make_shared<FinishCounter>();
    auto service = fnd::make<AudioDownLoadAndPlayServiceOgg>();
    // The wrapper is set up with a path, gets its delegate and only then is started.
    service->initWithAudioPath(home() + "/voice.ogg");
    service->setDelegate(finish);
    service->start();
    EXPECT_TRUE(service->isPlaying());
    ASSERT_TRUE(pumpUntil([&] { return finish->finishes > 0; }));
    EXPECT_FALSE(service->isPlaying());
}

}  // namespace
