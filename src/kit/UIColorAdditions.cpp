/*
 * Converts colours to and from 32-bit hexadecimal numbers and texts, and derives lighter, darker,
 * resaturated or rebrightened colours. Texts go through scanHex into a number, and numbers are
 * split by shifts into 0–255 channels. The reverse path reads a colour's components, copying a
 * grey's white level into all three channels, then clamps and rounds each to a byte and packs
 * them. Pattern colours have no components: converting one gives nullopt, and lightening or
 * darkening one returns it unchanged.
 */
#include "kit/UIColorAdditions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace zorvan {

namespace {

// A scanner reading a hexadecimal number: leading white space and an optional "0x"; at least
// one digit; too many digits give the largest 32-bit value.
std::optional<std::uint32_t> scanHex(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    auto isHex = [&](std::size_t at) {
        return at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]));
    };
    // The prefix is skipped only when a hex digit follows it, so "0x" alone or "0xg" reads as the
    // number 0 from the leading zero.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        isHex(i + 2))
        i += 2;
    if (!isHex(i)) return std::nullopt;
    std::uint64_t value = 0;
    // Reading stops at the first character that is not a hex digit, so trailing text is ignored:
    // "ff8800;" gives 0xFF8800.
    for (; isHex(i); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        value = value * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        // Capping at 2^32 on every step keeps value*16+15 far below the 64-bit limit however long
        // the text is, and marks overflow for the return below.
        value = std::min<std::uint64_t>(value, 0xFFFFFFFFull + 1);
    }
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

std::uint32_t byte255(float component) {
    // The component is clamped to 0–1 before scaling, then rounded to nearest: 0.5 gives 127.5,
    // which lround makes 128.
    return static_cast<std::uint32_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255));
}

struct Components {
    float r, g, b, a;
};

std::optional<Components> components(const gfx::Color& color) {
    if (color.isPattern()) return std::nullopt;
    // A grey has only a white level, so it is copied into red, green and blue: a white level of
    // 0.2 gives 51, so 0x333333.
    if (auto w = color.whiteLevel()) return Components{*w, *w, *w, color.alpha()};
    return Components{color.red(), color.green(), color.blue(), color.alpha()};
}

}  // namespace

gfx::Color UIColorAdditions::colorWithRGBHex(std::uint32_t hex) {
    // The top byte is ignored: 0x80FF8800 gives the same opaque colour as 0xFF8800.
    return gfx::Color::rgb255((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF);
}

gfx::Color UIColorAdditions::colorWithRGBAHex(std::uint32_t hex) {
    // Alpha comes from the top byte: 0x80FF0000 is red with alpha 0x80 out of 0xFF.
    return gfx::Color::rgb255((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF,
                              (hex >> 24) & 0xFF);
}

std::optional<gfx::Color> UIColorAdditions::colorWithRGBHexString(const std::string& text) {
    auto hex = scanHex(text);
    if (!hex) return std::nullopt;
    return colorWithRGBHex(*hex);
}

std::optional<gfx::Color> UIColorAdditions::colorWithRGBAHexString(const std::string& text) {
    auto hex = scanHex(text);
    if (!hex) return std::nullopt;
    return colorWithRGBAHex(*hex);
}

gfx::Color UIColorAdditions::colorWithRed255_green255_blue255_alpha255(float red, float green,
                                                                       float blue, float alpha) {
    // This is plain division with no clamping, so an input above 255 gives a component above 1.
    return gfx::Color::rgba(red / 255, green / 255, blue / 255, alpha / 255);
}

std::optional<std::uint32_t> UIColorAdditions::getRGBHex(const gfx::Color& color) {
    auto c = components(color);
    if (!c) return std::nullopt;
    // Alpha is dropped; red, green and blue each take one byte.
    return byte255(c->r) << 16 | byte255(c->g) << 8 | byte255(c->b);
}

std::optional<std::uint32_t> UIColorAdditions::getRGBAHex(const gfx::Color& color) {
    auto c = components(color);
    if (!c) return std::nullopt;
    return byte255(c->a) << 24 | byte255(c->r) << 16 | byte255(c->g) << 8 | byte255(c->b);
}

namespace {
std::optional<std::string> hexText(std::optional<std::uint32_t> value) {
    if (!value) return std::nullopt;
    char buffer[16];
    // There is no zero padding: 0x0000FF becomes "ff", not "0000ff". Eight hex digits and the
    // terminator fit in the buffer.
    std::snprintf(buffer, sizeof buffer, "%x", *value);
    return std::string(buffer);
}
}  // namespace

std::optional<std::string> UIColorAdditions::RGBHexString(const gfx::Color& color) {
    return hexText(getRGBHex(color));
}

std::optional<std::string> UIColorAdditions::RGBAHexString(const gfx::Color& color) {
    return hexText(getRGBAHex(color));
}

gfx::Color UIColorAdditions::colorWithSaturation(const gfx::Color& color, float saturation) {
    auto hsb = color.hsb();
    // A colour with no HSB form comes back unchanged.
    if (!hsb) return color;
    return gfx::Color::hsb(hsb->hue, saturation, hsb->brightness, hsb->alpha);
}

gfx::Color UIColorAdditions::colorWithBrightness(const gfx::Color& color, float brightness) {
    auto hsb = color.hsb();
    if (!hsb) return color;
    return gfx::Color::hsb(hsb->hue, hsb->saturation, brightness, hsb->alpha);
}

gfx::Color UIColorAdditions::lightenColorWithValue(const gfx::Color& color, float value) {
    auto c = components(color);
    if (!c) return color;
    // Each channel is raised and capped at 1: (0.9, 0.5, 0.2) lightened by 0.3 gives (1.0, 0.8,
    // 0.5).
    return gfx::Color::rgba(std::min(c->r + value, 1.0f), std::min(c->g + value, 1.0f),
                            std::min(c->b + value, 1.0f), c->a);
}

gfx::Color UIColorAdditions::darkenColorWithValue(const gfx::Color& color, float value) {
    auto c = components(color);
    if (!c) return color;
    // Each channel is lowered and floored at 0; alpha is kept as it was.
    return gfx::Color::rgba(std::max(c->r - value, 0.0f), std::max(c->g - value, 0.0f),
                            std::max(c->b - value, 0.0f), c->a);
}

bool UIColorAdditions::isLightColor(const gfx::Color& color) {
    // The white level is tried before the pattern check. The mean test then applies to RGB
    // colours: (1, 1, 0.3) has a mean of 0.77 and is not light.
    if (auto w = color.whiteLevel()) return *w > 0.8f;
    if (color.isPattern()) return false;
    return (color.red() + color.green() + color.blue()) / 3 > 0.8f;
}

}  // namespace zorvan
