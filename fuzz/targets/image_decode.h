#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/image.h"

namespace zorvan::fuzz {

inline constexpr std::int64_t kRepeatedPixels = 4'000'000;

// The decodes the application makes of a picture's bytes.
inline void decodePicture(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    gfx::Image::formatOf(bytes);
    if (auto image = gfx::Image::decode(bytes, 2)) {
        if (image->pixelWidth() > gfx::Image::kMaxSide ||
            image->pixelHeight() > gfx::Image::kMaxSide)
            __builtin_trap();
        image->pixel(image->pixelWidth() - 1, image->pixelHeight() - 1);
    }
    gfx::DecodeOptions reduced;
    reduced.minimumPixelSize = gfx::Size{16, 16};
    reduced.requireComplete = true;
    gfx::Image::decode(bytes, reduced);
    if (auto deferred = gfx::Image::deferred(std::string(bytes))) {
        deferred->size();
        deferred->reducedCovering(8, 8);
        // Its full decode is the one made above; a picture declaring tens of millions of
        // pixels (whose coding can make them up from a few bytes) is decoded in full once.
        if (std::int64_t(deferred->pixelWidth()) * deferred->pixelHeight() <= kRepeatedPixels)
            deferred->pixel(0, 0);
    }
}

}  // namespace zorvan::fuzz
