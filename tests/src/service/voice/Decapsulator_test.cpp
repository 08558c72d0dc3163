/*
 * Tests for the voice file reader, which measures how long an Ogg voice file lasts and plays it
 * through a raw audio player. Durations come from a packet walk, and one test checks that walk
 * against the frames that decodeWithData delivers. Playback tests move the fixture's fake clock
 * forward, drain the queued work, and then read back the sizes and bytes that the output queue
 * played. Each playback has an EndCounter attached as its delegate, so the count of end
 * notifications shows whether a playback ended exactly once or, after a stop, not at all.
 */
#include "service/voice/Decapsulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>

#include "fnd/dispatch.h"
#include "media/audio_output_queue.h"
#include "service/voice/RawAudioDataPlayer.h"
#include "service/voice/voice_format.h"
#include "voice_test_support.h"

namespace {

using namespace zorvan;
using namespace zorvan::testing;

// Counts how many times a playback announced its end; the tests expect exactly one per finished
// playback.
class EndCounter : public DecapsulatingDelegate {
  public:
    void decapsulatingAndPlayingOver() override { ++ends; }
    std::atomic<int> ends{0};
};

class DecapsulatorTest : public VoiceTest {
  protected:
    // The delegate is set before play(), so an end that already comes on the first drain (a
    // missing or broken file) is still counted.
    std::shared_ptr<Decapsulator> playFile(const std::string& bytes) {
        std::string path = home() + "/voice.ogg";
        writeFile(path, bytes);
        auto d = Decapsulator::create(path);
        d->setDelegate(ends);
        d->play();
        return d;
    }
    // The broken-files test replaces this for each case, so each case counts only its own end.
    std::shared_ptr<EndCounter> ends = std::make_shared<EndCounter>();
};

// Every counted data packet adds 20 ms: 100 packets give 2.0 s and 85 give 1.7 s. A 16000 rate or
// a frame size of 0 gives 0 for the whole file. In the mixed list only the ten 38-byte packets
// count (0.2 s), not the 201-byte ones. A cut last page adds none of its packets.
TEST_F(DecapsulatorTest, DurationWalkCountsDataPacketsOfValidVoiceFiles) {
    std::string good = encodeVoiceFile(100);
    std::vector<std::string> big(5, std::string(201, 'x'));
    std::vector<std::string> mixed(10, std::string(38, 'y'));
    mixed.insert(mixed.end(), big.begin(), big.end());
    struct Case {
        const char* what;
        std::string bytes;
        float seconds;
    };
    const std::vector<Case> cases = {
        {"100 packets", good, 2.0f},
        {"85 packets", encodeVoiceFile(85), 1.7f},
        {"packets in pages of 7", buildOgg(voiceHeader(), std::vector<std::string>(30, "p"), 7),
         0.6f},
        {"header and comment only", buildOgg(voiceHeader(), {}), 0.0f},
        {"rate 16000", buildOgg(voiceHeader(16000, 160), mixed), 0.0f},
        {"frame size 0", buildOgg(voiceHeader(8000, 0), mixed), 0.0f},
        {"packets over 200 bytes", buildOgg(voiceHeader(), mixed), 0.2f},
        {"not Ogg", "RIFF....WAVEfmt this is no voice file", 0.0f},
        {"empty", "", 0.0f},
        {"cut inside the last page", good.substr(0, good.size() - 10),
         float(dataPackets(good) - int(parseOgg(good).back().packets.size())) * 0.02f},
    };
    for (const Case& c : cases) {
        float seconds = Decapsulator::getSpxOggTimeWithData(c.bytes);
        // Empty, foreign and broken input must still yield a finite number, never NaN or infinity.
        EXPECT_TRUE(std::isfinite(seconds)) << c.what;
        EXPECT_FLOAT_EQ(seconds, c.seconds) << c.what;
    }
}

// The duration walk counts packets without handing them to a stream; it must count exactly
// the frames playback decodes, also where pages are missing or cut.
TEST_F(DecapsulatorTest, DurationAgreesWithWhatPlaybackDecodes) {
    std::string good = encodeVoiceFile(300);
    std::vector<std::size_t> pages;
    // Page offsets are found by the "OggS" capture pattern, so cutting between two offsets removes
    // one whole page.
    for (std::size_t at = good.find("OggS"); at != std::string::npos;
         at = good.find("OggS", at + 1))
        pages.push_back(at);
    ASSERT_GE(pages.size(), 5u);
    // Drops the fourth page and keeps everything around it.
    std::string pageMissing = good.substr(0, pages[3]) + good.substr(pages[4]);
    // Forty 150-byte packets on a single page, far larger than the pages of the encoded file.
    std::string spanning =
        buildOgg(voiceHeader(), std::vector<std::string>(40, std::string(150, 'q')), 40);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"whole", good},
        {"a data page missing", pageMissing},
        {"cut", good.substr(0, good.size() * 2 / 3)},
        {"forty packets to a page", spanning},
        {"junk before the header", "xyz" + good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int frames = 0;
        // Counts one for each frame handed to the PCM callback; each frame is 20 ms, which is what
        // both duration walks must match.
        Decapsulator::decodeWithData(
            c.bytes, [&](const std::int16_t*, int) { ++frames; }, [] { return true; });
        EXPECT_GT(frames, 0);
        EXPECT_FLOAT_EQ(Decapsulator::getSpxOggTimeWithData(c.bytes), float(frames) * 0.02f);
        std::string path = home() + "/walk.ogg";
        writeFile(path, c.bytes);
        // The file-based walk must agree with the in-memory walk on the same bytes.
        EXPECT_FLOAT_EQ(Decapsulator::getSpxOggTimeWithFile(path), float(frames) * 0.02f);
    }
    // A missing file measures as 0 rather than failing.
    EXPECT_EQ(Decapsulator::getSpxOggTimeWithFile(home() + "/none.ogg"), 0.0f);
}

TEST_F(DecapsulatorTest, EightyFivePacketsAreTooShortEveryTime) {
    // 85 packets give 1.7 s and 86 give 1.72 s, so voiceLongEnough's threshold lies between them,
    // and the float sum for 85 must never round up past it.
    EXPECT_FALSE(voiceLongEnough(Decapsulator::getSpxOggTimeWithData(encodeVoiceFile(85))));
    EXPECT_TRUE(voiceLongEnough(Decapsulator::getSpxOggTimeWithData(encodeVoiceFile(86))));
}

TEST_F(DecapsulatorTest, SixPacketsPlayAsAThousandThenTheRestThenEnd) {
    // Six frames of 320 bytes give 1920 bytes, which the player splits into one 1000-byte buffer
    // and a 920-byte tail.
    auto d = playFile(encodeVoiceFile(6));
    drain();  // decoded: one buffer of 1000 bytes queued, 920 waiting
    // All six frames are decoded on the first drain, so input is over before any sound has played.
    EXPECT_TRUE(d->player()->isDataInputOver());
    EXPECT_TRUE(playedSizes().empty());
    clock->advance(0.0625);  // 1000 bytes of 8000 Hz 16-bit sound
    drain();
    EXPECT_EQ(playedSizes(), (std::vector<std::size_t>{1000}));
    EXPECT_EQ(ends->ends, 0);
    clock->advance(0.0625);
    drain();
    EXPECT_EQ(playedSizes(), (std::vector<std::size_t>{1000, 920}));
    EXPECT_EQ(ends->ends, 1);
    // A further second of playback must not bring a second end notification.
    pump(1.0);
    EXPECT_EQ(ends->ends, 1);
}

TEST_F(DecapsulatorTest, ATailShorterThanOneBufferIsPlayedBeforeTheEnd) {
    // Three frames are 960 bytes, less than one 1000-byte buffer; they must still be played before
    // the end is announced.
    auto d = playFile(encodeVoiceFile(3));
    ASSERT_TRUE(pumpUntil([&] { return ends->ends > 0; }));
    EXPECT_EQ(playedSizes(), (std::vector<std::size_t>{960}));
}

TEST_F(DecapsulatorTest, PlayedSoundIsExactlyWhatTheDecoderDelivered) {
    auto d = playFile(encodeVoiceFile(100));
    ASSERT_TRUE(pumpUntil([&] { return ends->ends > 0; }));
    std::string decoded = d->player()->receivedPcm();
    // 100 frames of 320 bytes each; the bytes that were played must equal the decoded PCM byte for
    // byte, in buffers of at most 1000 bytes.
    EXPECT_EQ(decoded.size(), 100u * 320u);
    EXPECT_EQ(playedBytes(), decoded);
    for (auto size : playedSizes())
        EXPECT_LE(size, 1000u);
}

TEST_F(DecapsulatorTest, ALongFileIsDecodedOnlyAboutASecondAheadOfTheSound) {
    auto d = playFile(encodeVoiceFile(1500));  // 30 seconds
    // Decoding may run at most kDecodeAheadBytes plus one frame ahead of playback.
    const std::size_t bound = Decapsulator::kDecodeAheadBytes + kVoiceFrameBytes;
    drain();
    EXPECT_FALSE(d->player()->isDataInputOver());
    EXPECT_LE(d->player()->unplayedBytes(), bound);
    for (int second = 0; second < 29; ++second) {
        pump(1.0);
        ASSERT_FALSE(d->player()->isDataInputOver()) << "at second " << second;
        ASSERT_LE(d->player()->unplayedBytes(), bound) << "at second " << second;
        // Each second the backlog stays between 4000 bytes and the bound, so decoding neither
        // stalls nor races to the end of the 30-second file.
        ASSERT_GE(d->player()->unplayedBytes(), std::size_t(4000)) << "at second " << second;
    }
    ASSERT_TRUE(pumpUntil([&] { return ends->ends > 0; }, 3));
    EXPECT_EQ(playedBytes().size(), 1500u * 320u);
    EXPECT_EQ(d->player()->receivedPcm(), playedBytes());
}

TEST_F(DecapsulatorTest, BrokenOrForeignFilesEndPlaybackAtOnce) {
    std::string good = encodeVoiceFile(60);
    // Header and comment pages of one stream (108 and 40 bytes), data pages of another.
    std::string mixedStreams =
        buildOgg(voiceHeader(), {}, 20, 1) +
        buildOgg(voiceHeader(), std::vector<std::string>(40, "pq"), 20, 2).substr(148);
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t playedAtMost;
    };
    // playedAtMost for the truncated file is the whole 60-frame file (60 × 320 bytes); every other
    // case must play nothing.
    const std::vector<Case> cases = {
        {"not a voice file", "hello, this is not Ogg at all", 0},
        {"empty file", "", 0},
        {"wrong rate", buildOgg(voiceHeader(44100, 160), std::vector<std::string>(10, "abc")), 0},
        {"oversized packets",
         buildOgg(voiceHeader(), std::vector<std::string>(10, std::string(300, 'z'))), 0},
        {"truncated", good.substr(0, good.size() / 2), 60 * 320},
        {"data pages of another stream", mixedStreams, 0},
    };
    for (const Case& c : cases) {
        // Clears the queue's play history, so playedBytes covers only this case.
        media::AudioOutputQueue::resetHistory();
        ends = std::make_shared<EndCounter>();
        auto d = playFile(c.bytes);
        EXPECT_TRUE(pumpUntil([&] { return ends->ends > 0; }, 3)) << c.what;
        EXPECT_LE(playedBytes().size(), c.playedAtMost) << c.what;
        // Stopping here keeps one case's reader from overlapping the next.
        d->stopPlaying();
    }
}

TEST_F(DecapsulatorTest, MissingFileEndsPlaybackAtOnce) {
    auto d = Decapsulator::create(home() + "/nothing.ogg");
    d->setDelegate(ends);
    d->play();
    drain();
    EXPECT_EQ(ends->ends, 1);
}

TEST_F(DecapsulatorTest, StopBeforeDecodingEnqueuesAndAnnouncesNothing) {
    std::string path = home() + "/voice.ogg";
    writeFile(path, encodeVoiceFile(200));
    auto d = Decapsulator::create(path);
    d->setDelegate(ends);
    std::promise<void> gate;
    // The shared future lets the queued block wait until the gate opens. Because the operation
    // queue is serial, play's work queues behind it, and stopPlaying runs before any decoding
    // starts.
    auto opened = gate.get_future().share();
    d->operationQueue()->async([opened] { opened.wait(); });
    d->play();
    d->stopPlaying();
    gate.set_value();
    drain();
    pump(2.0);
    EXPECT_TRUE(d->player()->receivedPcm().empty());
    EXPECT_TRUE(playedSizes().empty());
    // After a stop, the end delegate must not be called even once the blocked work has run.
    EXPECT_EQ(ends->ends, 0);
}

TEST_F(DecapsulatorTest, AnOlderPlayersEndDoesNotEndANewPlayback) {
    auto first = playFile(encodeVoiceFile(6));
    auto secondEnds = std::make_shared<EndCounter>();
    std::string path = home() + "/second.ogg";
    writeFile(path, encodeVoiceFile(100));
    auto second = Decapsulator::create(path);
    second->setDelegate(secondEnds);
    second->play();
    // The first, shorter file ends first; its end must reach only its own delegate, and the second
    // playback must still run to its own end.
    ASSERT_TRUE(pumpUntil([&] { return ends->ends > 0; }));
    EXPECT_EQ(secondEnds->ends, 0);
    ASSERT_TRUE(pumpUntil([&] { return secondEnds->ends > 0; }));
}

}  // namespace
