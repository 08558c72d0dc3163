#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// A narrowband encoder and decoder pair with their bit buffers, opened and closed by count.
// Each instance is used by one thread at a time.
class SpeexCodec : public fnd::Object {
  public:
    ~SpeexCodec() override;

    // A quality outside 1 to 10 leaves the codec as it was. Only the first open creates states.
    void open(int quality);
    // Decodes one packet into 160 samples; returns the samples written, 0 when the codec is
    // closed or the packet is empty or longer than 200 bytes (such packets come from a broken
    // or hostile file and are refused).
    int decode(const std::uint8_t* packet, int length, std::int16_t* output);
    // The bare concatenation of ceil(count / 160) encoded frames; nullopt when closed. A short
    // last frame is padded with silence.
    std::optional<std::string> encode(const std::int16_t* samples, int count);
    // Balances one open; the last close destroys the states.
    void close();

    int codecOpenedTimes() const { return openedTimes_; }
    int encodeFrameSize() const { return encodeFrameSize_; }
    int decodeFrameSize() const { return decodeFrameSize_; }

  private:
    int openedTimes_ = 0;
    int encodeFrameSize_ = 0;
    int decodeFrameSize_ = 0;
    void* encodeBits_ = nullptr;
    void* decodeBits_ = nullptr;
    void* encodeState_ = nullptr;
    void* decodeState_ = nullptr;
};

}  // namespace zorvan
