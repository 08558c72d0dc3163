#pragma once

// Small pictures and hand-built files for the gfx tests.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image.h"

namespace gfx::testing {

// Six distinct opaque colours, A..F.
inline const Rgba8 kSix[6] = {
    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
    {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255},
};

// A 3×2 picture:  A B C / D E F.
inline ImagePtr sixColourPicture() {
    std::vector<std::uint8_t> rgba;
    for (const Rgba8& p : kSix)
        rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    return Image::fromRGBA(3, 2, rgba.data());
}

inline std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    return be32(std::uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

// A PNG signature and header for a w×h RGBA picture, with no pixel data after it.
inline std::string pngHeaderOnly(std::uint32_t w, std::uint32_t h) {
    std::string ihdr = be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IEND", "");
}

// Offset of the first chunk of the type in a PNG, or npos.
inline std::size_t pngChunkOffset(const std::string& png, const std::string& type) {
    std::size_t at = 8;
    while (at + 8 <= png.size()) {
        std::uint32_t len = std::uint32_t(std::uint8_t(png[at])) << 24 |
                            std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
                            std::uint32_t(std::uint8_t(png[at + 2])) << 8 |
                            std::uint8_t(png[at + 3]);
        if (png.compare(at + 4, 4, type) == 0) return at;
        at += 12 + len;
    }
    return std::string::npos;
}

// Rewrites the frame header of a baseline JPEG to claim another size.
inline std::string jpegWithSize(std::string jpeg, std::uint16_t w, std::uint16_t h) {
    auto sof = jpeg.find("\xff\xc0");
    if (sof == std::string::npos) return jpeg;
    jpeg[sof + 5] = char(h >> 8), jpeg[sof + 6] = char(h);
    jpeg[sof + 7] = char(w >> 8), jpeg[sof + 8] = char(w);
    return jpeg;
}

// Inserts an EXIF segment whose orientation tag is `tag` (1–8) right after the JPEG's SOI.
inline std::string jpegWithExifOrientation(const std::string& jpeg, std::uint16_t tag) {
    std::string tiff = std::string("II*\0", 4) + std::string("\x08\0\0\0", 4);  // IFD at 8
    tiff += std::string("\x01\0", 2);                                           // one entry
    tiff += std::string("\x12\x01\x03\0\x01\0\0\0", 8);  // 0x0112, SHORT, count 1
    tiff += std::string{char(tag & 0xff), char(tag >> 8), 0, 0};
    tiff += std::string("\0\0\0\0", 4);  // no next IFD
    std::string payload = std::string("Exif\0\0", 6) + tiff;
    std::uint16_t len = std::uint16_t(payload.size() + 2);
    std::string app1 = std::string("\xff\xe1") + char(len >> 8) + char(len & 0xff) + payload;
    return jpeg.substr(0, 2) + app1 + jpeg.substr(2);
}

}  // namespace gfx::testing
