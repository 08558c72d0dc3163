/*
 * Builds colours whose components are clamped to 0–1 at construction, with NaN becoming 0. A
 * colour belongs to one of three spaces: grey copies one level into all three channels, RGB keeps
 * three separate channels, and a pattern holds a shared picture with alpha 1 and zero channels.
 * The HSB, 0–255 and white-level readers use those stored floats. Equality compares the space,
 * every component and the pattern pointer.
 */
#include "gfx/color.h"

#include <algorithm>
#include <cmath>

#include "gfx/image.h"

namespace gfx {

namespace {

// NaN needs its own test because std::clamp passes a NaN through unchanged.
float clamp01(float v) {
    return std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
}

// Halves round away from zero, so 0.5 gives 127.5, which becomes 128.
std::uint8_t to255(float v) {
    return std::uint8_t(std::lround(clamp01(v) * 255));
}

}  // namespace

Color Color::rgba(float r, float g, float b, float a) {
    Color c;
    c.space_ = Space::RGB;
    c.r_ = clamp01(r);
    c.g_ = clamp01(g);
    c.b_ = clamp01(b);
    c.a_ = clamp01(a);
    return c;
}

Color Color::rgb255(float r, float g, float b, float a) {
    // Divides before clamping, so 300 becomes 1 and -5 becomes 0.
    return rgba(r / 255, g / 255, b / 255, a / 255);
}

Color Color::white(float w, float alpha) {
    Color c;
    c.space_ = Space::Gray;
    c.r_ = c.g_ = c.b_ = clamp01(w);
    c.a_ = clamp01(alpha);
    return c;
}

// hue·6 picks one of six sectors and f is the position within it; p, q and t are the floor,
// falling and rising channels. A hue of exactly 1 wraps to sector 0, so it equals red. Zero
// saturation gives an RGB grey, not a Gray-space colour. For hue 0.5, s 1 and v 1: sector 3, f 0,
// p 0, q 1, giving rgba(0,1,1), cyan.
Color Color::hsb(float hue, float saturation, float brightness, float alpha) {
    float h = clamp01(hue), s = clamp01(saturation), v = clamp01(brightness);
    if (s == 0) return rgba(v, v, v, alpha);
    float sector = h * 6;
    if (sector >= 6) sector = 0;
    int i = int(sector);
    float f = sector - i;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return rgba(v, t, p, alpha);
        case 1:
            return rgba(q, v, p, alpha);
        case 2:
            return rgba(p, v, t, alpha);
        case 3:
            return rgba(p, q, v, alpha);
        case 4:
            return rgba(t, p, v, alpha);
        default:
            return rgba(v, p, q, alpha);
    }
}

Color Color::pattern(std::shared_ptr<const Image> image) {
    // A null picture gives clear rather than an empty pattern.
    if (!image) return clearColor();
    Color c;
    c.space_ = Space::Pattern;
    c.a_ = 1;
    c.pattern_ = std::move(image);
    return c;
}

Color Color::withAlpha(float alpha) const {
    Color c = *this;
    c.a_ = clamp01(alpha);
    return c;
}

std::optional<float> Color::whiteLevel() const {
    if (space_ != Space::Gray) return std::nullopt;
    return r_;
}

// Grey colours work too: their equal channels give saturation 0 and hue 0. For (1, 0.5, 0), red is
// the maximum, h = 0.5/1 = 0.5, and the hue is 0.5/6, about 0.083.
std::optional<Color::HSB> Color::hsb() const {
    if (space_ == Space::Pattern) return std::nullopt;
    float mx = std::max({r_, g_, b_}), mn = std::min({r_, g_, b_});
    float delta = mx - mn;
    HSB out{0, mx == 0 ? 0 : delta / mx, mx, a_};
    if (delta > 0) {
        float h;
        if (mx == r_) {
            h = (g_ - b_) / delta;
            // With red at the maximum and blue above green, h is negative and wraps into 5–6; (1,
            // 0, 0.5) gives 5.5.
            if (h < 0) h += 6;
        } else if (mx == g_) {
            h = (b_ - r_) / delta + 2;
        } else {
            h = (r_ - g_) / delta + 4;
        }
        out.hue = h / 6;
    }
    return out;
}

std::uint8_t Color::red255() const {
    return to255(r_);
}
std::uint8_t Color::green255() const {
    return to255(g_);
}
std::uint8_t Color::blue255() const {
    return to255(b_);
}
std::uint8_t Color::alpha255() const {
    return to255(a_);
}

bool Color::operator==(const Color& o) const {
    return space_ == o.space_ && r_ == o.r_ && g_ == o.g_ && b_ == o.b_ && a_ == o.a_ &&
           pattern_ == o.pattern_;
}

std::ostream& operator<<(std::ostream& os, const Color& c) {
    switch (c.space()) {
        case Color::Space::Gray:
            return os << "Gray(" << c.red() << ", a " << c.alpha() << ")";
        case Color::Space::RGB:
            return os << "RGB(" << c.red() << ", " << c.green() << ", " << c.blue() << ", a "
                      << c.alpha() << ")";
        case Color::Space::Pattern:
            return os << "Pattern(a " << c.alpha() << ")";
    }
    return os;
}

}  // namespace gfx
