/*
 * Tests SpeexOggEncoder: the two pages it emits on creation, how buffer sizes split into
 * 160-sample frames, granule positions across pages, flushing on finish, and the release of the
 * SpeexUtil shared states. It also checks interoperability with the speexdec and speexenc tools
 * when installed. Each encoder hands finished Ogg pages to a PageCollector, and file() joins them
 * into a whole stream for parseOgg and dataPackets. Tests that make their own encoders release the
 * fixture's encoder first, so only one encoder holds the shared states at a time.
 */
#include "service/voice/SpeexOggEncoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "media/audio_output_queue.h"
#include "service/voice/Decapsulator.h"
#include "service/voice/SpeexUtil.h"
#include "speech_pcm.h"
#include "voice_test_support.h"

namespace {

using namespace zorvan;
using namespace zorvan::testing;

class SpeexOggEncoderTest : public VoiceTest {
  protected:
    std::shared_ptr<PageCollector> collector = std::make_shared<PageCollector>();
    // Creation alone already delivers the header and comment pages to the collector.
    std::shared_ptr<SpeexOggEncoder> encoder = SpeexOggEncoder::create(collector);

    void encode(const std::string& pcm) {
        encoder->endodeWithData(reinterpret_cast<const std::uint8_t*>(pcm.data()), int(pcm.size()));
    }
    std::string file() const {
        std::string all;
        for (auto& p : collector->pages)
            all += p;
        return all;
    }
};

TEST_F(SpeexOggEncoderTest, CreationHandsOutExactlyTheHeaderAndCommentPages) {
    ASSERT_EQ(collector->pages.size(), 2u);
    auto pages = parseOgg(file());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].bos);
    EXPECT_EQ(pages[0].granule, 0);
    EXPECT_EQ(pages[0].pageno, 0);
    EXPECT_EQ(pages[0].body, voiceHeader());
    EXPECT_FALSE(pages[1].bos);
    EXPECT_EQ(pages[1].granule, 0);
    EXPECT_EQ(pages[1].body, std::string("\x0d\0\0\0comment :test\0\0\0\0", 21));
    EXPECT_EQ(pages[0].serial, pages[1].serial);
    // The stream serial is expected to fall in [0, 8888), and both header pages must share it.
    EXPECT_GE(pages[0].serial, 0);
    EXPECT_LT(pages[0].serial, 8888);
}

TEST_F(SpeexOggEncoderTest, BufferSizesGiveWholeAndPartialFrames) {
    // Each loop encoder is released before the next is created, since the encoder state lives in
    // SpeexUtil (see the release test below).
    encoder.reset();
    struct Case {
        int bytes;
        int packets;
    };
    // At 320 bytes per frame, 8000 bytes make 25 packets and 320 bytes make 1. 330 bytes make one
    // whole frame plus a 10-byte remainder that still becomes a packet on finish, and even a
    // single byte yields one packet.
    for (const Case& c : std::vector<Case>{{8000, 25}, {330, 2}, {320, 1}, {1, 1}}) {
        auto pages = std::make_shared<PageCollector>();
        auto e = SpeexOggEncoder::create(pages);
        std::string pcm = speechPcm(1.0).substr(0, std::size_t(c.bytes));
        e->endodeWithData(reinterpret_cast<const std::uint8_t*>(pcm.data()), c.bytes);
        e->encodeFinish();
        std::string all;
        for (auto& p : pages->pages)
            all += p;
        EXPECT_EQ(dataPackets(all), c.packets) << c.bytes << " bytes";
        // granulepos counts samples, 160 per packet, so 25 packets give 4000.
        EXPECT_EQ(e->granulepos(), 160 * c.packets);
        e.reset();
    }
}

TEST_F(SpeexOggEncoderTest, GranuleGrowsBy160PerPacketAcrossPages) {
    // 205 × 0.02 s = 4.1 s is 32800 samples, or 65600 bytes, fed as eight 8000-byte buffers and a
    // final 1600-byte one.
    std::string pcm = speechPcm(205 * 0.02);
    for (std::size_t at = 0; at < pcm.size(); at += 8000)
        encode(pcm.substr(at, 8000));
    encoder->encodeFinish();
    auto pages = parseOgg(file());
    ASSERT_GT(pages.size(), 3u);  // libogg closed pages while encoding
    std::int64_t packets = 0;
    // Pages 0 and 1 are the header and comment pages. Each later page's granule must equal 160
    // times the packets completed up to and including it, and no page may carry end-of-stream.
    for (std::size_t i = 2; i < pages.size(); ++i) {
        packets += std::int64_t(pages[i].packets.size());
        EXPECT_EQ(pages[i].granule, 160 * packets) << "page " << i;
        EXPECT_FALSE(pages[i].eos);
        for (auto& p : pages[i].packets)
            EXPECT_LE(p.size(), 200u);
    }
    EXPECT_EQ(packets, 205);
    // 205 packets × 160 = 32800.
    EXPECT_EQ(pages.back().granule, 32800);
}

TEST_F(SpeexOggEncoderTest, FinishFlushesOnceAndLaterBuffersAreDropped) {
    // Finish is also called on a fresh encoder whose only pages are the two header pages.
    encoder->encodeFinish();  // nothing pending: no page
    EXPECT_EQ(collector->pages.size(), 2u);

    auto fresh = std::make_shared<PageCollector>();
    encoder = SpeexOggEncoder::create(fresh);
    collector = fresh;
    // 0.5 s is 8000 bytes, exactly 25 frames, which stay buffered until finish closes them into
    // one page.
    encode(speechPcm(0.5));
    EXPECT_EQ(collector->pages.size(), 2u);  // too little for libogg to close a page
    encoder->encodeFinish();
    ASSERT_EQ(collector->pages.size(), 3u);
    EXPECT_EQ(parseOgg(collector->pages[2]).size(), 1u);
    EXPECT_EQ(dataPackets(file()), 25);

    // After the first flush, further finish and encode calls must add no pages.
    encoder->encodeFinish();
    encode(speechPcm(4.0));
    encoder->encodeFinish();
    EXPECT_EQ(collector->pages.size(), 3u);
}

TEST_F(SpeexOggEncoderTest, ReleasingTheEncoderReleasesTheSharedStates) {
    // While an encoder is alive, SpeexUtil exposes its encoder and preprocess states and a
    // 160-sample frame; dropping the last reference must clear both states.
    EXPECT_NE(SpeexUtil::getEncState(), nullptr);
    EXPECT_NE(SpeexUtil::getpreprocessState(), nullptr);
    EXPECT_EQ(SpeexUtil::encFrameSize(), 160);
    encoder.reset();
    EXPECT_EQ(SpeexUtil::getEncState(), nullptr);
    EXPECT_EQ(SpeexUtil::getpreprocessState(), nullptr);
}

TEST_F(SpeexOggEncoderTest, SpeexdecReadsOurFilesAsOneFramePerPacket) {
    // Skips rather than fails where the tool is absent, so the suite still runs without it.
    if (!haveProgram("speexdec")) GTEST_SKIP() << "speexdec is not installed";
    encode(speechPcm(3.0));
    encoder->encodeFinish();
    TempDir dir;
    writeFile(dir.file("v.spx"), file());
    std::string cmd =
        "speexdec '" + dir.file("v.spx") + "' '" + dir.file("v.raw") + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // 3 s is 150 frames; 150 × 320 = 48000 decoded bytes proves each packet holds exactly one
    // frame.
    EXPECT_EQ(readFile(dir.file("v.raw")).size(), 150u * 320u);
}

class EndFlag : public DecapsulatingDelegate {
  public:
    void decapsulatingAndPlayingOver() override { ended = true; }
    std::atomic<bool> ended{false};
};

TEST_F(SpeexOggEncoderTest, SpeexencFilesMeasureAndPlayThroughTheDecapsulator) {
    if (!haveProgram("speexenc")) GTEST_SKIP() << "speexenc is not installed";
    TempDir dir;
    writeFile(dir.file("in.raw"), speechPcm(2.0));
    // -n selects narrowband at 8000 Hz, matching the 160-sample frames the decapsulator expects.
    std::string cmd = "speexenc -n --rate 8000 --le --16bit --quality 8 '" + dir.file("in.raw") +
                      "' '" + dir.file("out.spx") + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string spx = readFile(dir.file("out.spx"));
    int packets = dataPackets(spx);
    ASSERT_GE(packets, 100);
    // The duration is packets × 160 / 8000 seconds, so 100 packets would measure 2.0 s.
    EXPECT_FLOAT_EQ(Decapsulator::getSpxOggTimeWithData(spx), float(packets) * 160.0f / 8000.0f);

    auto ended = std::make_shared<EndFlag>();
    auto d = Decapsulator::create(dir.file("out.spx"));
    d->setDelegate(ended);
    d->play();
    ASSERT_TRUE(pumpUntil([&] { return ended->ended.load(); }, 5));
    std::size_t played = 0;
    for (auto& b : media::AudioOutputQueue::history())
        played += b.bytes.size();
    // Playback must send every packet's 320 decoded bytes to the output queue.
    EXPECT_EQ(played, std::size_t(packets) * 320u);
}

}  // namespace
