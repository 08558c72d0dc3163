/*
 * Exercises the media classes under a virtual clock. AudioOutputQueue plays enqueued buffers one
 * after another as clock time passes and hands each back through its callback. AudioFileRecorder
 * writes a CAF file from a Microphone fed by a generator function. AudioSession answers
 * record-permission requests off the main run loop. The fixture resets the queue history,
 * microphone and session before and after each test, so no test sees another's state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "media/audio_file_recorder.h"
#include "media/audio_output_queue.h"
#include "media/audio_session.h"
#include "media/microphone.h"
#include "support/app_test.h"

namespace {

// This is 16-bit mono PCM at 8000 frames a second: 2 bytes a frame, so 16000 bytes play for one
// second.
media::AudioFormat pcm8k() {
    media::AudioFormat f;
    f.sampleRate = 8000;
    f.bytesPerPacket = f.bytesPerFrame = 2;
    f.framesPerPacket = f.channelsPerFrame = 1;
    f.bitsPerChannel = 16;
    return f;
}

class AudioStandInTest : public zorvan::testing::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // The virtual clock starts at 100, which is why the first buffer below plays at 101 after
        // the clock is moved 1.0 before start.
        clock = &useVirtualClock(100);
        media::AudioOutputQueue::resetHistory();
        media::Microphone::reset();
        media::AudioSession::reset();
    }
    void TearDown() override {
        media::AudioOutputQueue::resetHistory();
        media::Microphone::reset();
        media::AudioSession::reset();
        AppTest::TearDown();
    }
    fnd::VirtualClock* clock = nullptr;
};

TEST_F(AudioStandInTest, OutputQueuePlaysBuffersBackToBackAtClockTime) {
    std::vector<int> returned;
    auto queue = media::AudioOutputQueue::create(
        pcm8k(), [&](media::AudioOutputQueue&, int b) { returned.push_back(b); });
    int a = queue->allocateBuffer(2000);
    int b = queue->allocateBuffer(2000);
    // 2000 bytes / 16000 bytes a second = 0.125 s; b's 1000 bytes take 0.0625 s.
    queue->buffer(a).byteSize = 2000;  // 0.125 s
    std::memset(queue->buffer(a).data.data(), 'a', 2000);
    queue->buffer(b).byteSize = 1000;  // 0.0625 s
    std::memset(queue->buffer(b).data.data(), 'b', 1000);
    queue->enqueueBuffer(a);
    queue->enqueueBuffer(b);
    // Buffer a is already queued, so queueing it again is refused.
    EXPECT_EQ(queue->enqueueBuffer(a), media::AudioOutputQueue::kErrorBadBuffer);
    clock->advance(1.0);
    EXPECT_TRUE(returned.empty());  // nothing plays before start
    ASSERT_EQ(queue->start(), media::AudioOutputQueue::kOk);
    // Halfway through a nothing is handed back; a returns at 0.125 and b 0.0625 later.
    clock->advance(0.0625);
    EXPECT_TRUE(returned.empty());
    clock->advance(0.0625);
    EXPECT_EQ(returned, (std::vector<int>{a}));
    clock->advance(0.0625);
    EXPECT_EQ(returned, (std::vector<int>{a, b}));
    auto played = queue->played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].bytes, std::string(2000, 'a'));
    EXPECT_EQ(played[1].bytes, std::string(1000, 'b'));
    // a starts at 101 and b starts when a ends, at 101 + 0.125.
    EXPECT_DOUBLE_EQ(played[0].time, 101.0);
    EXPECT_DOUBLE_EQ(played[1].time, 101.125);
    EXPECT_EQ(media::AudioOutputQueue::history().size(), 2u);
}

TEST_F(AudioStandInTest, OutputQueueStopsAtOnceOrAfterWhatIsQueued) {
    // Each 800-byte buffer lasts 0.05 s. An immediate stop drops both unplayed with no callback,
    // while a deferred stop plays both. Either way the running listener hears true then false.
    for (bool immediate : {true, false}) {
        int callbacks = 0;
        std::vector<bool> running;
        auto queue = media::AudioOutputQueue::create(
            pcm8k(), [&](media::AudioOutputQueue&, int) { ++callbacks; });
        queue->setRunningListener([&](bool r) { running.push_back(r); });
        for (int i = 0; i < 2; ++i) {
            int b = queue->allocateBuffer(800);
            queue->buffer(b).byteSize = 800;
            queue->enqueueBuffer(b);
        }
        queue->start();
        queue->stop(immediate);
        clock->advance(1.0);
        EXPECT_EQ(queue->played().size(), immediate ? 0u : 2u) << immediate;
        EXPECT_EQ(callbacks, immediate ? 0 : 1) << immediate;
        EXPECT_EQ(running, (std::vector<bool>{true, false})) << immediate;
        EXPECT_FALSE(queue->isRunning());
    }
}

TEST_F(AudioStandInTest, OutputQueueCallsBackOnItsOwnQueueAndFailsWithoutSpeaker) {
    auto serial = fnd::dispatch::serial("speaker-test");
    std::atomic<bool> onSerial{false};
    auto queue = media::AudioOutputQueue::create(
        pcm8k(), [&](media::AudioOutputQueue&, int) { onSerial = serial->isCurrent(); }, serial);
    int b = queue->allocateBuffer(160);
    queue->buffer(b).byteSize = 160;
    queue->enqueueBuffer(b);
    queue->start();
    clock->advance(0.01);
    fnd::dispatch::waitForBackgroundIdle(10);
    EXPECT_TRUE(onSerial);

    // With no speaker, start fails with kErrorNoDevice.
    media::AudioOutputQueue::setSpeakerAvailable(false);
    auto mute = media::AudioOutputQueue::create(pcm8k(), nullptr);
    EXPECT_EQ(mute->start(), media::AudioOutputQueue::kErrorNoDevice);
}

TEST_F(AudioStandInTest, RecorderWritesCafWithSoundAtOffset4096) {
    std::atomic<std::size_t> served{0};
    // The generator fills every request with alternating 0x00 and 0x10 bytes and always serves all
    // n.
    media::Microphone::useGenerator([&](std::uint8_t* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = std::uint8_t(i % 2 ? 0x10 : 0x00);
        served += n;
        return n;
    });
    std::string path = home() + "/r.caf";
    auto recorder = media::AudioFileRecorder::create(path, {11025, 2});
    ASSERT_TRUE(recorder);
    recorder->setMeteringEnabled(true);
    ASSERT_TRUE(recorder->record());
    clock->advance(1.0);
    EXPECT_GT(recorder->peakPower(0), -20.0f);
    recorder->stop();
    std::ifstream in(path, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A 4096-byte header plus one second at 11025 frames of 4 bytes. The "data" chunk type sits at
    // 4080, followed by its 8-byte big-endian size (ending at 4091) and a 4-byte edit count. So
    // the size is the sound bytes + 4, and sound starts at 4096.
    ASSERT_EQ(file.size(), 4096u + 11025u * 4u);
    EXPECT_EQ(file.substr(0, 4), "caff");
    EXPECT_EQ(file.substr(8, 4), "desc");
    EXPECT_EQ(file.substr(28, 4), "lpcm");
    EXPECT_EQ(file.substr(4080, 4), "data");
    EXPECT_EQ(std::uint8_t(file[4091]), (11025u * 4u + 4u) & 0xff);
    // The second sound byte is the generator's 0x10.
    EXPECT_EQ(file[4097], '\x10');

    // A file in a folder that does not exist gives no recorder; with no microphone the recorder is
    // made but record fails.
    EXPECT_EQ(media::AudioFileRecorder::create(home() + "/no/such/dir/r.caf", {}), nullptr);
    media::Microphone::setAvailable(false);
    auto deaf = media::AudioFileRecorder::create(home() + "/d.caf", {});
    EXPECT_FALSE(deaf->record());
}

TEST_F(AudioStandInTest, RecordPermissionIsAnsweredOnABackgroundThread) {
    for (bool granted : {true, false}) {
        media::AudioSession::setRecordPermission(granted);
        std::atomic<int> answer{-1};
        std::atomic<bool> onMain{true};
        // The answer must arrive off the main run loop for both the granted and the refused
        // permission.
        media::AudioSession::requestRecordPermission([&](bool ok) {
            onMain = fnd::RunLoop::main().isCurrent();
            answer = ok ? 1 : 0;
        });
        fnd::dispatch::waitForBackgroundIdle(10);
        EXPECT_EQ(answer, granted ? 1 : 0);
        EXPECT_FALSE(onMain);
    }
}

}  // namespace
