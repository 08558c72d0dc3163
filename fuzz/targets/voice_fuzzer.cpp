// Voice files from peers: the Ogg/Speex file walked for its duration and decoded as playback
// decodes it, and the older raw frame records decoded as the raw player reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "service/voice/Decapsulator.h"
#include "service/voice/SpeexUtil.h"
#include "service/voice/voice_format.h"

using namespace zorvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    float seconds = Decapsulator::getSpxOggTimeWithData(file);
    if (!(seconds >= 0)) __builtin_trap();
    std::size_t decoded = 0;
    Decapsulator::decodeWithData(
        file,
        [&](const std::int16_t* pcm, int samples) {
            if (samples > kVoiceFrameSamples) __builtin_trap();
            decoded += std::size_t(samples) + std::size_t(pcm[samples - 1] != 0);
        },
        [] { return true; });

    // The raw player: the 80-byte header is skipped, then frames are read a buffer at a time.
    if (size < std::size_t(kSpeexHeaderBytes)) return 0;
    static const bool ready = [] {
        speex_util_decoder_init();
        return true;
    }();
    (void)ready;
    constexpr int kMaxFrames = 8;
    std::vector<std::int16_t> pcm(std::size_t(kMaxFrames) * kVoiceFrameSamples);
    std::size_t at = kSpeexHeaderBytes;
    while (at < size) {
        int used = 0;
        int frames =
            speex_util_decode_frames(pcm.data(), data + at, int(size - at), kMaxFrames, &used);
        if (frames < 0 || frames > kMaxFrames || used < 0 || std::size_t(used) > size - at)
            __builtin_trap();
        if (frames == 0) break;
        at += std::size_t(used);
    }
    return 0;
}
