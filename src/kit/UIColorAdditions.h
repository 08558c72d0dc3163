#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gfx/color.h"

namespace zorvan {

// Colours from and to hexadecimal numbers and texts, and derived colours. 0xRRGGBB for opaque
// colours, 0xAARRGGBB for the RGBA forms.
class UIColorAdditions {
  public:
    static gfx::Color colorWithRGBHex(std::uint32_t hex);
    static gfx::Color colorWithRGBAHex(std::uint32_t hex);
    // Leading white space and "0x" allowed; nullopt when no hexadecimal number can be read.
    static std::optional<gfx::Color> colorWithRGBHexString(const std::string& text);
    static std::optional<gfx::Color> colorWithRGBAHexString(const std::string& text);
    static gfx::Color colorWithRed255_green255_blue255_alpha255(float red, float green, float blue,
                                                                float alpha);

    // Of a grey or RGB colour; nullopt for a pattern.
    static std::optional<std::uint32_t> getRGBHex(const gfx::Color& color);
    static std::optional<std::uint32_t> getRGBAHex(const gfx::Color& color);
    // "%x" of the number, nullopt when the colour cannot be converted.
    static std::optional<std::string> RGBHexString(const gfx::Color& color);
    static std::optional<std::string> RGBAHexString(const gfx::Color& color);

    // Same hue, alpha and other values with the saturation or brightness replaced.
    static gfx::Color colorWithSaturation(const gfx::Color& color, float saturation);
    static gfx::Color colorWithBrightness(const gfx::Color& color, float brightness);
    // Each component moved by the value, kept in 0–1; alpha kept; a grey stays grey.
    static gfx::Color lightenColorWithValue(const gfx::Color& color, float value);
    static gfx::Color darkenColorWithValue(const gfx::Color& color, float value);
    // White level (grey) or the mean of red, green and blue above 0.8.
    static bool isLightColor(const gfx::Color& color);
};

}  // namespace zorvan
