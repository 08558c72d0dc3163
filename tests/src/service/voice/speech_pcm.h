#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace zorvan::testing {

// Deterministic speech-like 16-bit little-endian PCM: voiced syllables (a wandering pitch with
// falling harmonics under a rounded envelope) between short pauses, over a little noise. Stereo
// repeats each sample on both channels.
inline std::string speechPcm(double seconds, int rate = 8000, int channels = 1) {
    const long samples = std::lround(seconds * rate);
    std::string out;
    out.reserve(std::size_t(samples) * 2 * std::size_t(channels));
    std::uint32_t noise = 12345;
    double phase = 0;
    const double syllable = 0.25, pause = 0.08;
    for (long i = 0; i < samples; ++i) {
        double t = double(i) / rate;
        double inCycle = std::fmod(t, syllable + pause);
        double envelope = inCycle < syllable ? std::sin(M_PI * inCycle / syllable) : 0.0;
        double pitch = 140 + 50 * std::sin(2 * M_PI * 0.7 * t);
        phase += 2 * M_PI * pitch / rate;
        double voiced = 0;
        for (int h = 1; h <= 5; ++h)
            voiced += std::sin(h * phase) / h;
        noise = noise * 1664525u + 1013904223u;
        double hiss = (double(noise >> 16) / 65535.0 - 0.5) * 600;
        auto sample = std::int16_t(
            std::lround(std::clamp(envelope * 7000 * voiced + hiss, -32767.0, 32767.0)));
        for (int c = 0; c < channels; ++c) {
            out.push_back(char(std::uint16_t(sample) & 0xff));
            out.push_back(char(std::uint16_t(sample) >> 8));
        }
    }
    return out;
}

}  // namespace zorvan::testing
