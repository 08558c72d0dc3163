/*
 * Builds and inspects test audio and drives the virtual-clock voice fixture. parseOgg reads pages
 * and packets back with libogg. voiceHeader and buildOgg write streams by hand, encodeVoiceFile
 * goes through SpeexOggEncoder, and mp3Of goes through LAME, all from speechPcm sound. Other
 * helpers read and write files, feed the fake microphone and read the output queue's history.
 * VoiceTest resets the microphone, output history and session around each test, and drain and pump
 * move the virtual clock while letting background and main-thread work settle.
 */
#include "voice_test_support.h"

#include <lame/lame.h>
#include <ogg/ogg.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "media/audio_output_queue.h"
#include "media/audio_session.h"
#include "media/microphone.h"
#include "service/voice/PlayerManager.h"
#include "speech_pcm.h"

namespace zorvan::testing {

// The whole input goes into the sync buffer at once. Negative pageout results, which mark lost
// sync, are skipped.
std::vector<OggPageInfo> parseOgg(const std::string& bytes) {
    std::vector<OggPageInfo> pages;
    ogg_sync_state sync;
    ogg_stream_state stream;
    ogg_sync_init(&sync);
    bool streamReady = false;
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, long(bytes.size()));
    ogg_page page;
    int r;
    while ((r = ogg_sync_pageout(&sync, &page)) != 0) {
        if (r < 0) continue;
        // The stream decoder takes the first page's serial; libogg's pagein rejects pages with
        // another serial, so those pages report no packets.
        if (!streamReady) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamReady = true;
        }
        OggPageInfo info;
        info.body.assign(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
        info.granule = ogg_page_granulepos(&page);
        info.bos = ogg_page_bos(&page);
        info.eos = ogg_page_eos(&page);
        info.pageno = ogg_page_pageno(&page);
        info.serial = ogg_page_serialno(&page);
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        // A packet is listed on the page where it ends, so one continued across pages shows up
        // only on its last page.
        while (ogg_stream_packetout(&stream, &packet) > 0)
            info.packets.emplace_back(reinterpret_cast<const char*>(packet.packet),
                                      std::size_t(packet.bytes));
        pages.push_back(std::move(info));
    }
    if (streamReady) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return pages;
}

// Starts with 80 zero bytes, then writes the magic and version text and little-endian 32-bit
// fields at fixed offsets; rate 8000 is written as 40 1F 00 00 at offset 36.
std::string voiceHeader(std::int32_t rate, std::int32_t frameSize) {
    std::string h(80, '\0');
    auto put = [&](int at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            h[std::size_t(at + i)] = char(std::uint32_t(v) >> (8 * i));
    };
    std::memcpy(h.data(), "Speex   ", 8);
    std::memcpy(h.data() + 8, "1.2rc1", 6);
    put(28, 1);
    put(32, 80);
    put(36, rate);
    put(40, 0);
    put(44, 4);
    put(48, 1);
    put(52, -1);
    put(56, frameSize);
    return h;
}

// The header packet is flushed alone onto the first page and the comment packet onto the second.
// Data packet i gets granule (i + 1) × 160, and a page is flushed every perPage packets, so 45
// packets at 20 per page give pages of 20, 20 and 5.
std::string buildOgg(const std::string& header, const std::vector<std::string>& packets,
                     int perPage, int serial) {
    ogg_stream_state s;
    ogg_stream_init(&s, serial);
    std::string out;
    long no = 0;
    auto flush = [&] {
        ogg_page page;
        // ogg_stream_flush can return several pages when the pending data exceeds one page, so it
        // is called until it returns none.
        while (ogg_stream_flush(&s, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), std::size_t(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), std::size_t(page.body_len));
        }
    };
    auto put = [&](const std::string& bytes, bool bos, std::int64_t granule) {
        ogg_packet p{};
        p.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
        p.bytes = long(bytes.size());
        p.b_o_s = bos;
        p.granulepos = granule;
        // Packet numbers run on from 0 across header, comment and data packets.
        p.packetno = no++;
        ogg_stream_packetin(&s, &p);
    };
    put(header, true, 0);
    flush();
    put(std::string("\x04\0\0\0test\0\0\0\0", 12), false, 0);
    flush();
    for (std::size_t i = 0; i < packets.size(); ++i) {
        put(packets[i], false, std::int64_t(i + 1) * 160);
        if ((i + 1) % std::size_t(perPage) == 0) flush();
    }
    flush();
    ogg_stream_clear(&s);
    return out;
}

// packets × 0.02 s at 8000 Hz is packets × 160 samples; 20 packets give 0.4 s, or 6400 bytes.
std::string encodeVoiceFile(int packets) {
    auto collector = std::make_shared<PageCollector>();
    auto encoder = SpeexOggEncoder::create(collector);
    std::string pcm = speechPcm(packets * 0.02);
    encoder->endodeWithData(reinterpret_cast<const std::uint8_t*>(pcm.data()), int(pcm.size()));
    encoder->encodeFinish();
    std::string file;
    for (auto& p : collector->pages)
        file += p;
    return file;
}

std::string mp3Of(double seconds) {
    std::string pcm = speechPcm(seconds);
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, 8000);
    lame_set_out_samplerate(lame, 8000);
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_init_params(lame);
    // pcm.size() is two bytes per sample, which leaves room for the encoded frames plus a
    // 7200-byte margin for the flush.
    std::vector<unsigned char> out(pcm.size() + 7200);
    int samples = int(pcm.size() / 2);
    // Mono input passes only the left channel; the right is null.
    int n = lame_encode_buffer(lame, reinterpret_cast<const short*>(pcm.data()), nullptr, samples,
                               out.data(), int(out.size()));
    // The flush writes LAME's remaining frames after the n bytes already produced.
    n += lame_encode_flush(lame, out.data() + n, int(out.size()) - n);
    lame_close(lame);
    return std::string(reinterpret_cast<const char*>(out.data()), std::size_t(n));
}

// Skips the first two pages, the header and comment pages, and counts the packets completed on the
// rest.
int dataPackets(const std::string& oggBytes) {
    auto pages = parseOgg(oggBytes);
    int n = 0;
    for (std::size_t i = 2; i < pages.size(); ++i)
        n += int(pages[i].packets.size());
    return n;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Each call copies as many remaining bytes as fit in n; once the bytes run out it copies nothing
// and returns 0.
void useMicrophoneBytes(std::string bytes) {
    media::Microphone::useGenerator(
        [bytes = std::move(bytes), at = std::size_t(0)](std::uint8_t* out, std::size_t n) mutable {
            std::size_t take = std::min(n, bytes.size() - at);
            std::memcpy(out, bytes.data() + at, take);
            at += take;
            return take;
        });
}

std::vector<std::size_t> playedSizes() {
    std::vector<std::size_t> sizes;
    for (auto& b : media::AudioOutputQueue::history())
        sizes.push_back(b.bytes.size());
    return sizes;
}

std::string playedBytes() {
    std::string all;
    for (auto& b : media::AudioOutputQueue::history())
        all += b.bytes;
    return all;
}

// Runs the shell's command -v; exit status 0 means the program was found.
bool haveProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Installs the virtual clock and resets the microphone, output history and session so nothing from
// an earlier test leaks in.
void VoiceTest::SetUp() {
    AppTest::SetUp();
    clock = &useVirtualClock();
    media::Microphone::reset();
    media::AudioOutputQueue::resetHistory();
    media::AudioSession::reset();
}

void VoiceTest::TearDown() {
    // The shared manager is released before draining, so work its release hands to queues runs
    // before the resets.
    PlayerManager::releaseSharedManager();
    drain();
    media::Microphone::reset();
    media::AudioOutputQueue::resetHistory();
    media::AudioSession::reset();
    AppTest::TearDown();
}

// One pass may hand main-thread work to a background queue or back again, so four rounds of
// waiting and settling let such chains finish.
void VoiceTest::drain() {
    for (int i = 0; i < 4; ++i) {
        fnd::dispatch::waitForBackgroundIdle(10);
        clock->settle();
    }
}

void VoiceTest::pump(double seconds, double step) {
    // The 1e-9 margin keeps rounding in t += step from adding a step; 1.5 s at 0.05 runs 30 steps.
    for (double t = 0; t < seconds - 1e-9; t += step) {
        clock->advance(step);
        drain();
    }
}

bool VoiceTest::pumpUntil(const std::function<bool()>& done, double seconds, double step) {
    // Draining first lets a condition that already holds return without moving the clock; the
    // result is the condition's final value.
    drain();
    for (double t = 0; t < seconds && !done(); t += step) {
        clock->advance(step);
        drain();
    }
    return done();
}

}  // namespace zorvan::testing
