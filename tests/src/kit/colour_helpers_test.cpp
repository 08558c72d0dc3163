/*
 * Tests colour helpers. NSColor parses hexadecimal text into three components, an "r,g,b" string
 * and a colour. UIColorAdditions converts between colours, packed 24-bit and 32-bit numbers and
 * hex text, and derives new colours from old ones. Most cases are parsing edges: prefixes, text
 * too long for 32 bits, stray characters and empty text. Colours without RGB components, such as
 * patterns, give nullopt from every conversion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/image.h"
#include "kit/NSColor.h"
#include "kit/UIColorAdditions.h"

namespace {

using zorvan::NSColor;
using C = zorvan::UIColorAdditions;

// Each component is compared with float tolerance, and the reason is attached to any failure.
void expectColor(const gfx::Color& c, float r, float g, float b, float a, const std::string& why) {
    EXPECT_FLOAT_EQ(c.red(), r) << why;
    EXPECT_FLOAT_EQ(c.green(), g) << why;
    EXPECT_FLOAT_EQ(c.blue(), b) << why;
    EXPECT_FLOAT_EQ(c.alpha(), a) << why;
}

TEST(NSColorTest, ServiceColoursFromHexadecimalText) {
    struct Case {
        std::string text;
        std::vector<int> rgb;
    };
    // 0x80 is 128. Nine digits exceed 32 bits and saturate, so the last six digits read as white,
    // and "-1" gives white as well.
    const std::vector<Case> cases = {
        {"ff0000", {255, 0, 0}},
        {"ff8000", {255, 128, 0}},
        {"0x00ff00", {0, 255, 0}},
        {"  0000ff", {0, 0, 255}},
        {"#ff0000", {0, 0, 0}},          // a leading "#" gives black
        {"12ff0000", {255, 0, 0}},       // eight digits: the colour of the last six
        {"fffffffff", {255, 255, 255}},  // beyond 32 bits: the largest value
        {"ff00zz", {0, 255, 0}},         // reading stops at the first other character
        {"", {0, 0, 0}},
        {"zz", {0, 0, 0}},
        {"-1", {255, 255, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSColor::getColor3DotStringFrom1(c.text), c.rgb) << c.text;
        EXPECT_EQ(NSColor::getColor3DotStringFrom(c.text), std::to_string(c.rgb[0]) + "," +
                                                               std::to_string(c.rgb[1]) + "," +
                                                               std::to_string(c.rgb[2]))
            << c.text;
        expectColor(NSColor::HexadecimalColor(c.text), c.rgb[0] / 255.0f, c.rgb[1] / 255.0f,
                    c.rgb[2] / 255.0f, 1, c.text);
    }
}

TEST(UIColorAdditionsTest, ColoursFromNumbersAndTexts) {
    expectColor(C::colorWithRGBHex(0xFF8000), 1, 128 / 255.0f, 0, 1, "rgb");
    // Only the low 24 bits are used, so the 0x7F byte changes nothing.
    expectColor(C::colorWithRGBHex(0x7FFF8000), 1, 128 / 255.0f, 0, 1, "rgb ignores the top byte");
    // Alpha is read from the top byte and red from the next one, so 0x80 gives alpha 128/255.
    expectColor(C::colorWithRGBAHex(0x80FF0000), 1, 0, 0, 128 / 255.0f, "rgba");
    // 51/255 = 0.2 and 102/255 = 0.4.
    expectColor(C::colorWithRed255_green255_blue255_alpha255(255, 51, 0, 102), 1, 0.2f, 0, 0.4f,
                "255");

    // Unlike NSColor, these parsers reject a leading "#" and return nullopt. An upper-case "0X"
    // prefix is accepted, and nine digits saturate at 0xFFFFFFFF.
    const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> texts = {
        {"ff0000", 0xFF0000},      {" 0x00ff00", 0x00FF00}, {"0XFF", 0xFF},
        {"#ff0000", std::nullopt}, {"zz", std::nullopt},    {"", std::nullopt},
        {"123456789", 0xFFFFFFFF},
    };
    for (const auto& [text, hex] : texts) {
        auto color = C::colorWithRGBHexString(text);
        ASSERT_EQ(color.has_value(), hex.has_value()) << text;
        if (color) {
            // The RGB reading drops alpha, so it is compared with the low 24 bits: 0xFFFFFF for
            // the saturated case.
            EXPECT_EQ(C::getRGBHex(*color), *hex & 0xFFFFFF) << text;
        }
        auto rgba = C::colorWithRGBAHexString(text);
        // When the RGBA parse succeeds, reading the number back must give the parsed value, alpha
        // byte included.
        if (rgba) {
            EXPECT_EQ(C::getRGBAHex(*rgba), *hex) << text;
        }
    }
    expectColor(*C::colorWithRGBHexString("ff0000"), 1, 0, 0, 1, "red");
}

TEST(UIColorAdditionsTest, NumbersAndTextsFromColours) {
    struct Case {
        gfx::Color color;
        std::optional<std::uint32_t> rgb, rgba;
        std::optional<std::string> rgbText, rgbaText;
    };
    // 0.5 becomes 0x80, so 127.5 rounds up. The text has no zero padding: black is "0", and blue
    // with alpha 0 is "ff" in both forms. A grey converts to three equal components.
    const std::vector<Case> cases = {
        {gfx::Color::rgba(1, 0.5f, 0), 0xFF8000, 0xFFFF8000, "ff8000", "ffff8000"},
        {gfx::Color::white(0.5f), 0x808080, 0xFF808080, "808080", "ff808080"},
        {gfx::Color::rgba(1, 0, 0, 0.5f), 0xFF0000, 0x80FF0000, "ff0000", "80ff0000"},
        {gfx::Color::blackColor(), 0, 0xFF000000, "0", "ff000000"},
        {gfx::Color::rgba(0, 0, 1, 0), 0xFF, 0xFF, "ff", "ff"},
        {gfx::Color::pattern(gfx::Image::filled(2, 2, gfx::Color::redColor())), std::nullopt,
         std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C::getRGBHex(c.color), c.rgb) << c.color;
        EXPECT_EQ(C::getRGBAHex(c.color), c.rgba) << c.color;
        EXPECT_EQ(C::RGBHexString(c.color), c.rgbText) << c.color;
        EXPECT_EQ(C::RGBAHexString(c.color), c.rgbaText) << c.color;
    }
}

TEST(UIColorAdditionsTest, DerivedColours) {
    const auto red = gfx::Color::rgba(1, 0, 0, 0.6f);
    // Saturation 0.5 moves red's zero components halfway up, to 0.5, and brightness 0.5 halves
    // red. Alpha 0.6 is kept in both cases.
    expectColor(C::colorWithSaturation(red, 0.5f), 1, 0.5f, 0.5f, 0.6f, "saturation");
    expectColor(C::colorWithBrightness(red, 0.5f), 0.5f, 0, 0, 0.6f, "brightness");

    const auto mixed = gfx::Color::rgba(0.5f, 0.9f, 0.2f, 0.7f);
    // Lighten adds 0.2 and darken subtracts 0.3 from each component, clamped to 0..1: 0.9 + 0.2
    // becomes 1 and 0.2 − 0.3 becomes 0.
    expectColor(C::lightenColorWithValue(mixed, 0.2f), 0.7f, 1, 0.4f, 0.7f, "lighten");
    expectColor(C::darkenColorWithValue(mixed, 0.3f), 0.2f, 0.6f, 0, 0.7f, "darken");
    // A grey input is lightened to 0.75 in every channel, keeps its alpha of 0.3, and comes back
    // in RGB space.
    const auto grey = C::lightenColorWithValue(gfx::Color::white(0.5f, 0.3f), 0.25f);
    expectColor(grey, 0.75f, 0.75f, 0.75f, 0.3f, "grey stays grey");
    EXPECT_EQ(grey.space(), gfx::Color::Space::RGB);

    // For greys the light boundary lies above 0.8: 0.81 is light and 0.8 is not. Yellow flips
    // between blue 0.5 and blue 0.3, and a pattern is never light.
    const std::vector<std::pair<gfx::Color, bool>> light = {
        {gfx::Color::white(0.81f), true},
        {gfx::Color::white(0.8f), false},
        {gfx::Color::rgba(1, 1, 0.5f), true},
        {gfx::Color::rgba(1, 1, 0.3f), false},
        {gfx::Color::pattern(gfx::Image::filled(2, 2, gfx::Color::whiteColor())), false},
    };
    for (const auto& [color, isLight] : light)
        EXPECT_EQ(C::isLightColor(color), isLight) << color;
}

}  // namespace
