#pragma once

#include <cstdint>

namespace media {

// A linear PCM stream description, as the audio queues and files take it.
struct AudioFormat {
    static constexpr std::uint32_t kFlagSignedInteger = 4;
    static constexpr std::uint32_t kFlagPacked = 8;

    double sampleRate = 0;
    std::uint32_t formatFlags = 0;
    std::uint32_t bytesPerPacket = 0;
    std::uint32_t framesPerPacket = 0;
    std::uint32_t bytesPerFrame = 0;
    std::uint32_t channelsPerFrame = 0;
    std::uint32_t bitsPerChannel = 0;

    // Bytes of one second of sound; 0 for an unset format.
    double bytesPerSecond() const { return sampleRate * bytesPerFrame; }
};

}  // namespace media
