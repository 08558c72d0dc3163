/*
 * Tests for the older voice path, which covers four things. The first is the raw Speex file: an
 * 80-byte header followed by frames, each prefixed with its 32-bit length. The others are the
 * services that record and play that file, the frame decoder's handling of bad records, and the
 * MP3 converter that encodes a recording while it is still growing. Helpers build raw files by
 * encoding synthetic speech, and they craft single records by hand. The tests read back what the
 * output queue played, what the decoder recovers, or what the converter wrote.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "media/audio_file_player.h"
#include "media/audio_output_queue.h"
#include "media/microphone.h"
#include "service/voice/AudioDownLoadAndPlayService.h"
#include "service/voice/AudioRecordAndUploadService.h"
#include "service/voice/SpeexUtil.h"
#include "service/voice/pcmTOmp3.h"
#include "speech_pcm.h"
#include "voice_test_support.h"

namespace {

using namespace zorvan;
using namespace zorvan::testing;

// The raw voice file: the header, then a 32-bit length and the bytes of each frame.
std::string rawVoiceFile(int frames) {
    std::string pcm = speechPcm(frames * 0.02);
    std::string file = voiceHeader();
    speex_util_encoder_init();
    // Leaves room for each frame's 4-byte length plus a frame of up to 200 bytes.
    std::vector<std::uint8_t> out(std::size_t(frames) * 204);
    int length = 0;
    speex_util_encode_frames(reinterpret_cast<const std::uint8_t*>(pcm.data()), int(pcm.size()),
                             out.data(), &length);
    speex_util_encoder_release();
    file.append(reinterpret_cast<const char*>(out.data()), std::size_t(length));
    return file;
}

// One raw record: the 32-bit length, then that many bytes.
std::string record(std::size_t bytes) {
    std::string r;
    for (int i = 0; i < 4; ++i) {
        // The length is written low byte first.
        r.push_back(char(std::uint32_t(bytes) >> (8 * i)));
    }
    return r + std::string(bytes, '\x21');
}

class OlderVoiceTest : public VoiceTest {};

TEST_F(OlderVoiceTest, RawFileOfSixtyFramesPlaysAsTwentyFiveTwentyFiveTen) {
    writeFile(AudioRecordAndUploadService::recordPath(), rawVoiceFile(60));
    auto service = fnd::make<AudioDownLoadAndPlayService>();
    ASSERT_TRUE(service->start());
    pump(2.0);
    // Sixty 20 ms frames are 19200 bytes, played as buffers of 8000, 8000 and 3200 bytes, which is
    // 25, 25 and 10 frames.
    EXPECT_EQ(playedSizes(), (std::vector<std::size_t>{8000, 8000, 3200}));
    EXPECT_FALSE(service->player()->isPlaying());
    // Playback has finished, and the shared decoder state was released when the queue stopped.
    EXPECT_EQ(SpeexUtil::getDecState(), nullptr);  // released when the queue stopped
}

TEST_F(OlderVoiceTest, RawDecoderStopsAtBadRecords) {
    std::string good = rawVoiceFile(3).substr(80);
    struct Case {
        const char* what;
        std::string data;
        int frames;
    };
    // In each case decoding stops at the first bad record, so the three good frames are still
    // returned.
    const std::vector<Case> cases = {
        {"three good records", good, 3},
        {"zero count", good + record(0) + good, 3},
        {"count over 200", good + record(250), 3},
        {"record runs past the data", good + record(100).substr(0, 60), 3},
        {"cut inside a length", good + "\x10\0", 3},
    };
    speex_util_decoder_init();
    // Room for 25 frames of 160 samples, matching the frame limit passed to the decoder.
    std::vector<std::int16_t> pcm(25 * 160);
    for (const Case& c : cases) {
        int used = 0;
        int frames = speex_util_decode_frames(pcm.data(),
                                              reinterpret_cast<const std::uint8_t*>(c.data.data()),
                                              int(c.data.size()), 25, &used);
        EXPECT_EQ(frames, c.frames) << c.what;
        // The bytes used never include the bad record, only the good ones before it.
        EXPECT_EQ(used, int(good.size())) << c.what;
    }
    speex_util_decoder_release();
}

TEST_F(OlderVoiceTest, RawHeaderWithoutFrameSizeIsRefused) {
    std::string file = voiceHeader(8000, 0) + rawVoiceFile(10).substr(80);
    writeFile(AudioRecordAndUploadService::recordPath(), file);
    auto service = fnd::make<AudioDownLoadAndPlayService>();
    // A header with frame size 0 makes start() fail, and nothing is played.
    EXPECT_FALSE(service->start());
    pump(1.0);
    EXPECT_TRUE(playedSizes().empty());
}

TEST_F(OlderVoiceTest, RawRecorderWritesHeaderAndOneRecordPerFrame) {
    useMicrophoneBytes(speechPcm(2.0));
    auto service = fnd::make<AudioRecordAndUploadService>();
    service->start();
    clock->advance(1.5);
    service->stop();
    std::string file = readFile(AudioRecordAndUploadService::recordPath());
    ASSERT_GT(file.size(), 80u);
    EXPECT_EQ(file.substr(0, 80), voiceHeader());
    speex_util_decoder_init();
    std::vector<std::int16_t> pcm(100 * 160);
    int used = 0;
    int frames = speex_util_decode_frames(pcm.data(),
                                          reinterpret_cast<const std::uint8_t*>(file.data()) + 80,
                                          int(file.size() - 80), 100, &used);
    speex_util_decoder_release();
    // 1.5 s of recording gives 75 frames of 20 ms. The bytes used equal everything after the
    // header, so the records lie back to back with nothing trailing.
    EXPECT_EQ(frames, 75);
    EXPECT_EQ(std::size_t(used), file.size() - 80);
}

// Counts the button-state and level callbacks the converter makes; stops is atomic because the
// test waits on it while pumping.
class Mp3Buttons : public pcmTomp3Delegate {
  public:
    void change_btn_state_stop() override { ++stops; }
    void change_btn_state_recoder() override { ++recorderButtons; }
    void show_sound_db_with_power(int level) override { levels.push_back(level); }
    std::atomic<int> stops{0};
    int recorderButtons = 0;
    std::vector<int> levels;
};

TEST_F(OlderVoiceTest, Mp3RecorderConvertsTheRecordingWhileItGrows) {
    // Ten seconds of microphone input are supplied, but recording stops after about three.
    useMicrophoneBytes(speechPcm(10.0, 11025, 2));
    auto buttons = std::make_shared<Mp3Buttons>();
    auto converter = fnd::make<pcmTOmp3>();
    converter->setDelegate(buttons);
    converter->recordOrStop();
    pump(3.0, 0.25);
    EXPECT_GT(converter->big_count(), 0);  // MP3 written before the recording ends
    converter->recordOrStop();
    EXPECT_EQ(buttons->recorderButtons, 1);
    ASSERT_TRUE(pumpUntil([&] { return buttons->stops > 0; }, 5, 0.25));
    EXPECT_TRUE(converter->decode_end());
    EXPECT_FALSE(buttons->levels.empty());
    std::string mp3 = readFile(converter->mp3path());
    EXPECT_EQ(int(mp3.size()), converter->big_count());
    // The MP3 file holds exactly the counted bytes and lasts the three seconds recorded, within 10
    // ms.
    EXPECT_NEAR(media::AudioFilePlayer::fileDuration(converter->mp3path()), 3.0, 0.01);
}

TEST_F(OlderVoiceTest, Mp3ConversionStopsWaitingWhenTheRecordingEnded) {
    auto buttons = std::make_shared<Mp3Buttons>();
    auto converter = fnd::make<pcmTOmp3>();
    converter->setDelegate(buttons);
    std::string caf = home() + "/short.caf";
    writeFile(caf, "caff-too-short");
    // With the recording already marked complete, conversion of a too-short file must still end
    // with the stop callback rather than wait for more data.
    converter->set_isRecordCompetele(true);
    converter->thread_mp3(caf);
    EXPECT_TRUE(pumpUntil([&] { return buttons->stops > 0; }, 5, 0.5));
}

}  // namespace
