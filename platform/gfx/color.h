#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>

namespace gfx {

class Image;

// A colour: red, green, blue and alpha in 0–1 (not premultiplied). A colour made from a white
// level remembers that it is grey; a pattern colour tiles a picture, upright at its point size,
// from the origin of the space it fills (a view's top left); its alpha scales the picture.
class Color {
  public:
    enum class Space { Gray, RGB, Pattern };

    constexpr Color() = default;  // clear: grey 0, alpha 0
    static Color rgba(float r, float g, float b, float a = 1);
    // Components in 0–255, each divided by 255.
    static Color rgb255(float r, float g, float b, float a = 255);
    static Color white(float white, float alpha = 1);
    // Hue, saturation and brightness in 0–1.
    static Color hsb(float hue, float saturation, float brightness, float alpha = 1);
    // A tiled picture; a missing picture gives clear.
    static Color pattern(std::shared_ptr<const Image> image);

    static Color clearColor() { return white(0, 0); }
    static Color blackColor() { return white(0); }
    static Color whiteColor() { return white(1); }
    static Color grayColor() { return white(0.5f); }
    static Color lightGrayColor() { return white(2.0f / 3); }
    static Color darkGrayColor() { return white(1.0f / 3); }
    static Color redColor() { return rgba(1, 0, 0); }
    static Color greenColor() { return rgba(0, 1, 0); }
    static Color blueColor() { return rgba(0, 0, 1); }
    static Color yellowColor() { return rgba(1, 1, 0); }
    static Color cyanColor() { return rgba(0, 1, 1); }
    static Color magentaColor() { return rgba(1, 0, 1); }
    static Color orangeColor() { return rgba(1, 0.5f, 0); }
    static Color purpleColor() { return rgba(0.5f, 0, 0.5f); }
    static Color brownColor() { return rgba(0.6f, 0.4f, 0.2f); }

    Space space() const { return space_; }
    bool isPattern() const { return space_ == Space::Pattern; }
    float red() const { return r_; }
    float green() const { return g_; }
    float blue() const { return b_; }
    float alpha() const { return a_; }
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }

    Color withAlpha(float alpha) const;
    // The white level, for a grey colour only.
    std::optional<float> whiteLevel() const;
    struct HSB {
        float hue, saturation, brightness, alpha;
    };
    // Hue, saturation, brightness of a grey or RGB colour; nullopt for a pattern.
    std::optional<HSB> hsb() const;
    // Each component times 255, rounded to the nearest whole number.
    std::uint8_t red255() const;
    std::uint8_t green255() const;
    std::uint8_t blue255() const;
    std::uint8_t alpha255() const;

    // Same space, components and (for patterns) the same picture object.
    bool operator==(const Color& o) const;

  private:
    Space space_ = Space::Gray;
    float r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::shared_ptr<const Image> pattern_;
};

std::ostream& operator<<(std::ostream& os, const Color& c);

}  // namespace gfx
