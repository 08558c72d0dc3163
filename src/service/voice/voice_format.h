#pragma once

#include "media/audio_format.h"

namespace zorvan {

// Samples in one Speex frame (20 ms at 8000 Hz) and the bytes of its 16-bit PCM.
constexpr int kVoiceFrameSamples = 160;
constexpr int kVoiceFrameBytes = 320;
// The most bytes one encoded frame may take; longer packets in a file are refused.
constexpr int kVoiceMaxPacketBytes = 200;
// A voice message must be longer than this. Durations are floats and are compared with a float
// minimum, so a message of exactly 85 frames (1.7 s) is refused whatever rounding a wider type
// would bring.
constexpr float kVoiceMinimumSeconds = 1.7f;
inline bool voiceLongEnough(float seconds) {
    return seconds > kVoiceMinimumSeconds;
}

// 8000 Hz 16-bit mono signed packed little-endian PCM: the recorder's and players' format.
inline media::AudioFormat voicePcmFormat() {
    media::AudioFormat f;
    f.sampleRate = 8000.0;
    f.formatFlags = media::AudioFormat::kFlagSignedInteger | media::AudioFormat::kFlagPacked;
    f.bytesPerPacket = 2;
    f.framesPerPacket = 1;
    f.bytesPerFrame = 2;
    f.channelsPerFrame = 1;
    f.bitsPerChannel = 16;
    return f;
}

}  // namespace zorvan
