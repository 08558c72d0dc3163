#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/qr_code.h"

namespace zorvan::testing {

// What a phone camera sees of a printed QR code: a card of white paper lying on a wooden desk
// under a lamp (light falling off towards the corners, a little sensor noise), the code in the
// middle of the card with its quiet zone. `width` × `height` pixels; the code's modules are as
// large as fit in a bit under half the frame's short side; the card's centre lies `along` of
// the width right of the frame's centre. Deterministic.
inline gfx::ImagePtr qrCameraFrame(const std::string& text, int width = 640, int height = 480,
                                   float along = 0.025f) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 255);
    const auto code = gfx::encodeQRCode(text);
    const int modules = code ? code->width + 8 : 29;  // with the quiet zone
    const int module = std::max(1, std::min(width, height) * 9 / 20 / modules);
    const int card = modules * module + 2 * module;
    const int cardX = (width - card) / 2 + static_cast<int>(width * along);
    const int cardY = (height - card) / 2;
    const int codeX = cardX + module + 4 * module;
    const int codeY = cardY + module + 4 * module;
    std::uint32_t seed = 12345;
    const float cx = width * 0.45f, cy = height * 0.4f;
    const float reach = std::hypot(float(width), float(height)) * 0.75f;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const float noise = float(int(seed >> 24) - 128) / 128.0f * 6.0f;
            const float light = 1.0f - 0.35f * std::hypot(x - cx, y - cy) / reach;
            float r, g, b;
            if (x >= cardX && x < cardX + card && y >= cardY && y < cardY + card) {
                r = 246, g = 244, b = 238;  // paper
                const int mx = (x - codeX) / module, my = (y - codeY) / module;
                if (code && x >= codeX && y >= codeY && mx < code->width && my < code->width &&
                    code->isDark(my, mx))
                    r = 38, g = 36, b = 40;  // ink
            } else {
                // Wood: warm brown with a grain running across.
                const float grain = 14.0f * std::sin(y * 0.11f + std::sin(x * 0.013f) * 3.0f);
                r = 150 + grain, g = 104 + grain * 0.8f, b = 66 + grain * 0.5f;
            }
            auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = std::uint8_t(std::clamp(r * light + noise, 0.0f, 255.0f));
            p[1] = std::uint8_t(std::clamp(g * light + noise, 0.0f, 255.0f));
            p[2] = std::uint8_t(std::clamp(b * light + noise, 0.0f, 255.0f));
        }
    return gfx::Image::fromRGBA(width, height, rgba.data());
}

// A card link of `length` characters, as a long share link of the service looks.
inline std::string longCardLink(std::size_t length) {
    std::string link = "https://web.zorvan.example/mobile/app?from_app=1#share_card/4217?ref=";
    for (std::size_t i = 0; link.size() < length; ++i)
        link += "abcdefghijklmnopqrstuvwxyz0123456789"[i * 7 % 36];
    return link.substr(0, length);
}

}  // namespace zorvan::testing
