#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fnd/clock.h"
#include "service/voice/SpeexOggEncoder.h"
#include "support/app_test.h"

namespace zorvan::testing {

// Collects the encoder's pages.
class PageCollector : public SpeexOggDelegate {
  public:
    void speexOggEncodeSuccessWithData(const std::string& page) override { pages.push_back(page); }
    std::vector<std::string> pages;
};

struct OggPageInfo {
    std::string body;
    std::int64_t granule = 0;
    bool bos = false;
    bool eos = false;
    long pageno = 0;
    int serial = 0;
    std::vector<std::string> packets;  // packets that end on this page
};

// Reads every page (and its completed packets) of an Ogg stream with libogg.
std::vector<OggPageInfo> parseOgg(const std::string& bytes);
// The 80-byte voice header written field by field from the file format's table.
std::string voiceHeader(std::int32_t rate = 8000, std::int32_t frameSize = 160);
// An Ogg stream written directly with libogg: the header page, a comment page, then the
// packets, `perPage` to a page.
std::string buildOgg(const std::string& header, const std::vector<std::string>& packets,
                     int perPage = 20, int serial = 77);
// A voice file of `packets` Speex frames made by SpeexOggEncoder from speech-like sound.
std::string encodeVoiceFile(int packets);
// An MP3 of speech-like sound made with LAME (mono, 8000 Hz).
std::string mp3Of(double seconds);
// Data packets in a voice file (pages after the first two).
int dataPackets(const std::string& oggBytes);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// Makes the microphone hear these bytes, then silence.
void useMicrophoneBytes(std::string bytes);
// What every output queue has played since the test began: buffer sizes, and all bytes.
std::vector<std::size_t> playedSizes();
std::string playedBytes();
// Whether a program is on the PATH.
bool haveProgram(const char* name);

// A test with a virtual clock, a fresh microphone, speaker and session.
class VoiceTest : public AppTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Lets background queues finish and runs what they handed to the main thread.
    void drain();
    // Moves the clock in steps, draining after each.
    void pump(double seconds, double step = 0.05);
    // Pumps until the condition holds (at most `seconds` of clock).
    bool pumpUntil(const std::function<bool()>& done, double seconds = 10, double step = 0.05);

    fnd::VirtualClock* clock = nullptr;
};

}  // namespace zorvan::testing
