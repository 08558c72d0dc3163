/*
 * Tests AQRecorder with the microphone fed from a file and a virtual clock, plus SpeexCodec.
 * Buffers collects each delivered buffer as bytes and counts start and stop notices. At 0.75
 * seconds the sound is 12000 bytes. The recorder hands over 8000 bytes every half second: the
 * sound first, then the remaining 4000 bytes padded with 4000 zeros, then pure silence. Peak power
 * falls back to zero once only silence arrives.
 */
#include "service/voice/AQRecorder.h"

#include <gtest/gtest.h>

#include "media/microphone.h"
#include "service/voice/SpeexCodec.h"
#include "speech_pcm.h"
#include "voice_test_support.h"

namespace {

using namespace zorvan;
using namespace zorvan::testing;

class Buffers : public AQRecorderDelegate {
  public:
    void aqRecorder(AQRecorder&, const std::uint8_t* data, unsigned long length) override {
        buffers.emplace_back(reinterpret_cast<const char*>(data), length);
    }
    void aqRecorderStart() override { ++starts; }
    void aqRecorderStop() override { ++stops; }
    std::vector<std::string> buffers;
    int starts = 0;
    int stops = 0;
};

class AQRecorderTest : public VoiceTest {
  protected:
    std::shared_ptr<Buffers> sink = std::make_shared<Buffers>();
};

TEST_F(AQRecorderTest, DeliversHalfSecondBuffersOfTheMicrophoneThenSilence) {
    std::string sound = speechPcm(0.75);
    writeFile(home() + "/mic.raw", sound);
    media::Microphone::useFile(home() + "/mic.raw");
    auto recorder = AQRecorder::create();
    recorder->setDelegate(sink);
    EXPECT_FLOAT_EQ(recorder->getPeakPower(), 0.0f);
    ASSERT_TRUE(recorder->startRecord());
    EXPECT_EQ(sink->starts, 1);
    clock->advance(0.25);
    // Nothing is delivered before a full half second has passed.
    EXPECT_TRUE(sink->buffers.empty());
    clock->advance(0.25);
    ASSERT_EQ(sink->buffers.size(), 1u);
    EXPECT_EQ(sink->buffers[0], sound.substr(0, 8000));
    EXPECT_GT(recorder->getPeakPower(), 0.1f);
    clock->advance(1.0);
    ASSERT_EQ(sink->buffers.size(), 3u);
    // 12000 − 8000 leaves 4000 bytes of sound, which are padded to a full buffer with zeros.
    EXPECT_EQ(sink->buffers[1], sound.substr(8000) + std::string(4000, '\0'));
    EXPECT_EQ(sink->buffers[2], std::string(8000, '\0'));
    EXPECT_FLOAT_EQ(recorder->getPeakPower(), 0.0f);

    ASSERT_TRUE(recorder->stopRecord());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(sink->stops, 1);
    // After a stop, advancing the clock adds no buffers.
    clock->advance(2.0);
    EXPECT_EQ(sink->buffers.size(), 3u);
}

// Starting the first recorder also notifies the second recorder's delegate, so start notices are
// not tied to the recorder that started.
TEST_F(AQRecorderTest, EveryRecorderHearsEveryRecordersNotices) {
    auto other = std::make_shared<Buffers>();
    auto first = AQRecorder::create();
    auto second = AQRecorder::create();
    first->setDelegate(sink);
    second->setDelegate(other);
    first->startRecord();
    EXPECT_EQ(sink->starts, 1);
    EXPECT_EQ(other->starts, 1);
}

TEST_F(AQRecorderTest, NoMicrophoneMeansNoRecording) {
    // With no microphone available, startRecord fails and no buffers appear, however far the clock
    // moves.
    media::Microphone::setAvailable(false);
    auto recorder = AQRecorder::create();
    recorder->setDelegate(sink);
    EXPECT_FALSE(recorder->startRecord());
    EXPECT_FALSE(recorder->isRecording());
    clock->advance(2.0);
    EXPECT_TRUE(sink->buffers.empty());
}

TEST(SpeexCodecTest, OpensByCountAndRefusesOversizedPackets) {
    auto codec = fnd::make<SpeexCodec>();
    std::int16_t pcm[160];
    std::uint8_t packet[300] = {};
    // Qualities 0 and 11 are refused, so the open count stays at zero. A codec that was never
    // opened decodes nothing and encodes nothing.
    for (int quality : {0, 11}) {
        codec->open(quality);
        EXPECT_EQ(codec->codecOpenedTimes(), 0) << quality;
    }
    EXPECT_EQ(codec->decode(packet, 38, pcm), 0);
    EXPECT_FALSE(codec->encode(pcm, 160).has_value());

    // Opening twice and closing once leaves one open, so the codec still works. The later close at
    // the end brings the count to zero, and decoding fails again.
    codec->open(8);
    codec->open(4);
    EXPECT_EQ(codec->decodeFrameSize(), 160);
    codec->close();
    std::string sound = speechPcm(0.05);
    // 400 samples against a 160-sample frame give three frames.
    auto encoded = codec->encode(reinterpret_cast<const std::int16_t*>(sound.data()), 400);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(encoded->size() % 3, 0u);  // three frames of one size at a fixed quality
    EXPECT_EQ(codec->decode(reinterpret_cast<const std::uint8_t*>(encoded->data()),
                            int(encoded->size() / 3), pcm),
              160);
    // A 201-byte packet and an empty one are both refused.
    EXPECT_EQ(codec->decode(packet, 201, pcm), 0);
    EXPECT_EQ(codec->decode(packet, 0, pcm), 0);
    codec->close();
    EXPECT_EQ(codec->decode(packet, 38, pcm), 0);
}

}  // namespace
