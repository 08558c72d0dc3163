/*
 * Builds every picture pixel by pixel in floating-point RGB, then turns it into an opaque image.
 * paintPortrait layers a backdrop with out-of-focus lights, a Sitter (hair, body, neck, face) and
 * a film finish. paintScene does the same with a per-kind landscape from sceneAt, lights only for
 * CityNight, and a small standing figure (or a Sitter in Studio) before the finish. All randomness
 * comes from the integer hash keyed by the look's seed, so the same options and size give the same
 * pixels. Round shapes use x and y in picture widths, while gradients use u and v as 0..1
 * fractions of each axis.
 */
#include "photo_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorvan::tools {
namespace {

// Channels are not clamped while layers are combined, so added light can push them past 1; toImage
// clamps once at the end.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb rgbOf(const gfx::Color& c) {
    return {c.red(), c.green(), c.blue()};
}
Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scaled(Rgb a, float k) {
    return {a.r * k, a.g * k, a.b * k};
}
// Adds b weighted by k to a. For example, added(f, {1, 1, 1}, 0.08) lifts each channel by 0.08.
Rgb added(Rgb a, Rgb b, float k) {
    return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float smooth(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

std::uint32_t hash(std::uint32_t x) {
    // Alternating xor-shifts and multiplies mix every input bit. Unsigned multiplication wraps
    // modulo 2^32, so overflow is defined.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float hash01(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    // Each input is scaled by its own constant before xor so that (a, b) and (b, a) differ. The
    // low 24 bits are divided by 0xffffff, giving 0..1 inclusive. Int arguments such as a loop
    // index convert to unsigned, and equal inputs always give the same value.
    return float(hash(a * 73856093U ^ b * 19349663U ^ seed * 83492791U) & 0xffffff) / 0xffffff;
}

// Smooth value noise in 0..1 and a few octaves of it.
float noise(float x, float y, std::uint32_t seed) {
    // Value noise: the four lattice corners around (x, y) get hashed values. The +4096 offset
    // keeps cell indices non-negative for coordinates above -4096.
    float fx = std::floor(x), fy = std::floor(y);
    auto ix = std::uint32_t(int(fx) + 4096), iy = std::uint32_t(int(fy) + 4096);
    float tx = x - fx, ty = y - fy;
    // The smoothstep fade makes the blend's slope zero at cell borders, so no creases show along
    // the lattice.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    // Bilinear blend of the corners: it interpolates along x on both rows, then along y. The
    // result stays between the corner values, so it stays in 0..1.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}
float fbm(float x, float y, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    // Four octaves, each with seed + i so they are uncorrelated. Frequency grows by 2.03 per
    // octave, so the lattices do not line up exactly, and amplitude halves each time.
    for (int i = 0; i < 4; ++i) {
        sum += noise(x, y, seed + i) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // norm is 0.5 + 0.25 + 0.125 + 0.0625 = 0.9375. Dividing by it keeps the sum in 0..1.
    return sum / norm;
}

// Coverage of an ellipse with a soft edge `soft` wide (in the same units).
float ellipse(float x, float y, float cx, float cy, float rx, float ry, float soft) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    // The normalised radius minus 1, times the smaller radius, gives a signed distance outside the
    // edge. It is exact for a circle. On the rim d = 0, so coverage is 0.5; more than `soft`
    // inside it is 1.
    float d = (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    return 1 - smooth(-soft, soft, d);
}

// Out-of-focus lights: soft discs brighter at the rim, as a lens draws them.
struct Bokeh {
    // x and y are in picture widths, because y has already been multiplied by aspect. r is the
    // radius in widths, and strength is the light added at full coverage.
    float x, y, r;
    Rgb color;
    float strength;
};
std::vector<Bokeh> bokehLights(int count, std::uint32_t seed, float aspect, Rgb warm, Rgb cool,
                               float yFrom, float yTo) {
    std::vector<Bokeh> lights;
    for (int i = 0; i < count; ++i) {
        // Each light draws five separate hash values (b = 1..5) from its index, so the layout
        // depends only on count and seed. y is chosen between yFrom and yTo of the height, then
        // converted to widths.
        float x = hash01(i, 1, seed), y = yFrom + (yTo - yFrom) * hash01(i, 2, seed);
        // The radius falls in 0.03..0.10 widths, the colour lies between warm and cool, and the
        // strength is 0.06..0.22.
        float r = 0.03f + 0.07f * hash01(i, 3, seed);
        lights.push_back({x, y * aspect, r, mix(warm, cool, hash01(i, 4, seed)),
                          0.06f + 0.16f * hash01(i, 5, seed)});
    }
    return lights;
}
Rgb withBokeh(Rgb base, float x, float y, const std::vector<Bokeh>& lights) {
    for (const auto& l : lights) {
        float d = std::hypot(x - l.x, y - l.y) / l.r;
        // Beyond a normalised distance of 1.05 the disc is already 0, so lights further away are
        // skipped.
        if (d > 1.1f) continue;
        float disc = 1 - smooth(0.85f, 1.05f, d);
        // The rim factor is 0.75 near the centre and rises to 1 towards the edge, which makes the
        // ring brighter than the middle. Lights add up, so overlapping ones can exceed 1.
        float rim = 0.75f + 0.25f * smooth(0.5f, 0.95f, d);
        base = added(base, l.color, disc * rim * l.strength);
    }
    return base;
}

// Film-like finish: vignette, a faint warm grade and grain.
Rgb finish(Rgb c, float u, float v, int px, int py, std::uint32_t seed, float vignette) {
    float dx = u - 0.5f, dy = v - 0.5f;
    // The vignette uses squared distance from the centre, so nothing dims inside 0.18. At a corner
    // (0.5) smooth gives about 0.59; with the portrait's 0.35 that scales the colour to about
    // 0.79.
    float vig = 1 - vignette * smooth(0.18f, 0.75f, dx * dx + dy * dy);
    c = scaled(c, vig);
    // Grain is ±0.025, hashed from pixel coordinates, so a pixel always gets the same grain.
    // Xoring the seed keeps this hash from reusing the plain seed used elsewhere.
    float grain = (hash01(px, py, seed ^ 0x5bd1e995U) - 0.5f) * 0.05f;
    // The warm grade raises red by 2% and lowers blue by 2%, after the vignette.
    return {c.r * 1.02f + grain, c.g + grain, c.b * 0.98f + grain};
}

gfx::ImagePtr toImage(int width, int height, const std::vector<Rgb>& pixels) {
    // Rows are packed at 4 bytes per pixel in the same row-major order the painters use. pixels
    // must hold width × height entries.
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4 + 0] = std::uint8_t(std::lround(clamp01(pixels[i].r) * 255));
        rgba[i * 4 + 1] = std::uint8_t(std::lround(clamp01(pixels[i].g) * 255));
        rgba[i * 4 + 2] = std::uint8_t(std::lround(clamp01(pixels[i].b) * 255));
        // Alpha is always 255, which makes the pictures opaque as the header promises.
        rgba[i * 4 + 3] = 255;
    }
    return gfx::Image::fromRGBA(width, height, rgba.data());
}

// Skin in shadow turns warmer and deeper, not grey.
Rgb skinShadow(Rgb skin) {
    // Squaring each channel darkens weaker channels more, shifting the hue towards the strongest
    // one. Take a default skin of about (0.93, 0.77, 0.67): the plain 62% scale gives (0.57, 0.48,
    // 0.41), the squared term (0.77, 0.47, 0.36), and the 0.45 blend (0.66, 0.48, 0.39). Red over
    // green rises from 1.2 to 1.4.
    return mix(scaled(skin, 0.62f),
               {skin.r * skin.r * 0.9f, skin.g * skin.g * 0.8f, skin.b * skin.b * 0.8f}, 0.45f);
}

// A head and shoulders lit by a soft key light. Units are picture widths; `x`, `y` a point.
struct Sitter {
    PortraitLook look;
    // The face's centre and radii, in picture widths.
    float cx, cy, rx, ry;  // the face
    // Multiplies every fixed offset and edge width, so neck, shoulders and texture shrink along
    // with the head.
    float scale;

    // Paints back to front: long hair behind, body, neck, face, then hair on top. Each layer is
    // mixed in by its coverage, so later layers cover earlier ones.
    Rgb over(Rgb back, float x, float y, std::uint32_t seed) const {
        const float s = scale, L = look.lightFromLeft;
        const Rgb skin = rgbOf(look.skin), hair = rgbOf(look.hair), cloth = rgbOf(look.clothes);
        const float soft = 0.006f * s + 0.002f;
        Rgb c = back;

        // Long hair falls behind the shoulders.
        if (look.longHair) {
            float fall = ellipse(x, y, cx, cy + 0.12f * s, rx * 1.45f, ry * 1.75f, soft * 2);
            float cutBelow = 1 - smooth(cy + 0.34f * s, cy + 0.42f * s, y);
            float a = fall * cutBelow;
            if (a > 0) {
                // x is sampled 10 times faster than y, which stretches the noise into vertical
                // strands.
                float strand = 0.8f + 0.35f * fbm(x * 60 / s, y * 6 / s, seed + 7);
                // Brighter on the lit side. With L = 1, side is 0.95 at the face's centre and 1.15
                // at cx − rx.
                float side = 0.75f + 0.4f * clamp01(0.5f - L * (x - cx) / (rx * 2));
                c = mix(c, scaled(hair, strand * side), a);
            }
        }

        // Shoulders and clothes, shaded towards the side away from the light.
        float shoulderTop = cy + ry + 0.13f * s;
        // The ellipse's top lies 0.04·s above shoulderTop (0.3·s down, 0.34·s radius), so it
        // rounds into the shoulders.
        float body = ellipse(x, y, cx, shoulderTop + 0.3f * s, 0.42f * s, 0.34f * s, soft * 2);
        if (body > 0) {
            float across = (x - cx) / (0.42f * s);
            // across runs from −1 to 1 over the body. With L = 1, lit is 1.0 at the left edge,
            // about 0.83 at the centre and 0.62 at the right edge.
            float lit = 0.62f + 0.38f * clamp01(0.55f - 0.55f * L * across);
            float fold = 0.92f + 0.12f * fbm(x * 14 / s, y * 5 / s, seed + 3);
            c = mix(c, scaled(cloth, lit * fold), body);
        }
        // The neck, a column in the chin's shadow at the top, and the skin of the neckline.
        float neckHalf = rx * (0.36f + 0.1f * smooth(cy + ry, shoulderTop + 0.05f * s, y));
        // A product of three factors: inside neckHalf, which widens from 0.36·rx to 0.46·rx
        // downwards; below a start near the chin; and ending just under shoulderTop.
        float neck = (1 - smooth(neckHalf - soft, neckHalf + soft, std::fabs(x - cx))) *
                     smooth(cy + 0.4f * ry, cy + 0.5f * ry, y) *
                     (1 - smooth(shoulderTop + 0.04f * s, shoulderTop + 0.05f * s, y));
        // Multiplied by body, so the neckline's skin shows only where there is clothing to cut it.
        float neckline =
            ellipse(x, y, cx, shoulderTop + 0.01f * s, rx * 0.62f, 0.055f * s, soft) * body;
        float neckA = std::max(neck, neckline);
        if (neckA > 0) {
            // 0.6 right under the chin, rising to 0.92 within 0.1·s. This is the chin's shadow.
            float shade = 0.6f + 0.32f * smooth(cy + ry, cy + ry + 0.1f * s, y);
            shade *= 0.85f + 0.15f * clamp01(0.5f - L * (x - cx) / rx);
            c = mix(c, mix(skinShadow(skin), skin, shade), neckA);
        }

        // The face: a lit ovoid, narrower at the chin.
        float chin = 1 - 0.18f * smooth(cy, cy + ry, y);
        float faceA = ellipse(x, y, cx, cy, rx * chin, ry, soft);
        if (faceA > 0) {
            float nx = (x - cx) / (rx * chin), ny = (y - cy) / ry;
            // A sphere's normal taken from the position in the ovoid. max(0) keeps the root
            // defined in the soft edge, where the radius exceeds 1.
            float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
            // A nearly unit light direction (its length is about 1.001), from the upper side named
            // by L and towards the viewer.
            float lx = -0.55f * L, ly = -0.35f, lz = 0.76f;
            float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            // At the face's centre, diffuse = 0.76, and smooth maps this to about 0.84, so it is
            // mostly the lit colour.
            Rgb f = mix(skinShadow(skin), added(skin, {1, 0.97f, 0.93f}, 0.06f),
                        smooth(0.05f, 1.0f, diffuse));
            // Cheeks warm, a little shine on the lit cheek and the forehead.
            float cheeks =
                ellipse(x, y, cx - 0.55f * rx, cy + 0.3f * ry, rx * 0.3f, ry * 0.16f, 0.03f * s) +
                ellipse(x, y, cx + 0.55f * rx, cy + 0.3f * ry, rx * 0.3f, ry * 0.16f, 0.03f * s);
            f = mix(f, {f.r * 1.05f, f.g * 0.86f, f.b * 0.86f}, 0.5f * cheeks);
            float shine = ellipse(x, y, cx - L * 0.35f * rx, cy - 0.45f * ry, rx * 0.35f,
                                  ry * 0.18f, 0.04f * s);
            f = added(f, {1, 1, 1}, 0.08f * shine);
            // Eyes, brows, the nose's shadow and the lips: soft, as a short depth of field draws
            // them.
            for (float side : {-1.0f, 1.0f}) {
                // The eyes sit at ±0.38·rx, just above the centre. side also mirrors the brows
                // outward.
                float ex = cx + side * 0.38f * rx, ey = cy - 0.02f * ry;
                float socket = ellipse(x, y, ex, ey, rx * 0.3f, ry * 0.12f, 0.02f * s);
                f = mix(f, scaled(f, 0.82f), 0.6f * socket);
                float eye = ellipse(x, y, ex, ey, rx * 0.17f, ry * 0.055f, 0.008f * s);
                f = mix(f, {0.16f, 0.11f, 0.1f}, 0.85f * eye);
                // The glint is shifted towards the light. Both radii use rx, so it stays round.
                float glint = ellipse(x, y, ex - L * 0.04f * rx, ey - 0.015f * ry, rx * 0.03f,
                                      rx * 0.03f, 0.004f * s);
                f = added(f, {1, 1, 1}, 0.5f * glint);
                float brow = ellipse(x, y, ex + side * 0.03f * rx, ey - 0.2f * ry, rx * 0.22f,
                                     ry * 0.035f, 0.01f * s);
                f = mix(f, scaled(hair, 1.3f), 0.55f * brow);
            }
            // The nose's shadow is offset to the side away from the light: with L = 1 it falls
            // right of centre.
            float noseShade = ellipse(x, y, cx + L * 0.1f * rx, cy + 0.28f * ry, rx * 0.1f,
                                      ry * 0.16f, 0.02f * s);
            f = mix(f, scaled(f, 0.86f), 0.5f * noseShade);
            float lips = ellipse(x, y, cx, cy + 0.58f * ry, rx * 0.28f, ry * 0.065f, 0.012f * s);
            // The lip tint is stronger on long-haired looks (0.75) than on short ones (0.3).
            Rgb lipColor = mix(f, {0.78f, 0.34f, 0.36f}, look.longHair ? 0.75f : 0.3f);
            f = mix(f, lipColor, lips);
            c = mix(c, f, faceA);
        }

        // Hair over the crown and the forehead, with a sheen where the light falls.
        float crown = ellipse(x, y, cx, cy - 0.2f * ry, rx * 1.1f, ry * 0.95f, soft * 1.5f);
        float across = (x - cx) / rx;
        // The hairline height across the face. Long hair tilts with L into a side part; short hair
        // curves as a parabola. The sine adds a wave.
        float part =
            look.longHair
                ? cy - ry * (0.5f - 0.22f * across * L) + 0.05f * ry * std::sin(across * 5)
                : cy - ry * (0.6f - 0.06f * across * across) + 0.03f * ry * std::sin(across * 9);
        // The edges are reversed, so coverage is 1 above the hairline and 0 below it, within the
        // crown.
        float hairTop = crown * smooth(part + 0.02f * s, part - 0.02f * s, y);
        // Only for long hair: a ring between an outer and an inner ellipse frames the face at its
        // sides.
        float sides =
            look.longHair
                ? ellipse(x, y, cx, cy + 0.05f * ry, rx * 1.12f, ry * 1.02f, soft) *
                      (1 - ellipse(x, y, cx, cy + 0.05f * ry, rx * 0.97f, ry * 1.1f, soft))
                : 0.0f;
        float hairA = std::max(hairTop, sides);
        if (hairA > 0) {
            float strand = 0.78f + 0.4f * fbm(x * 70 / s, y * 9 / s, seed + 11);
            float sheen = ellipse(x, y, cx - L * 0.35f * rx, cy - 0.75f * ry, rx * 0.45f,
                                  ry * 0.12f, 0.04f * s);
            c = mix(c, added(scaled(hair, strand), {1, 0.95f, 0.9f}, 0.22f * sheen), hairA);
        }
        return c;
    }
};

Rgb portraitBackdrop(const PortraitLook& look, float u, float v, float x, float y,
                     const std::vector<Bokeh>& lights) {
    Rgb top = rgbOf(look.backdropTop), bottom = rgbOf(look.backdropBottom);
    // A vertical gradient from backdropTop to backdropBottom over v.
    Rgb c = mix(top, bottom, smooth(0.0f, 1.0f, v));
    // A window-like glow behind the sitter on the lit side.
    float glow = std::exp(
        -((u - 0.5f + 0.35f * look.lightFromLeft) * (u - 0.5f + 0.35f * look.lightFromLeft) +
          (v - 0.3f) * (v - 0.3f)) /
        0.08f);
    c = added(c, {1, 0.96f, 0.9f}, 0.25f * glow);
    // Low-frequency mottling of ±10%.
    c = scaled(c, 0.9f + 0.2f * fbm(u * 3, v * 3, look.seed + 21));
    return withBokeh(c, x, y, lights);
}

}  // namespace

gfx::ImagePtr paintPortrait(int width, int height, const PortraitLook& look) {
    // aspect is height over width. Values below 1 mean a wide picture.
    const float aspect = float(height) / float(width);
    // The face's centre sits at headX across and 0.44 of the height down, with y in widths, hence
    // × aspect. Its radii are 0.2 and 0.26 widths.
    Sitter sitter{look, look.headX, 0.44f * aspect, 0.2f, 0.26f, 1};
    // For 400 × 200 (aspect 0.5), rx becomes 0.1 widths (40 px) and ry 0.13 widths (52 px, 0.26 of
    // the height), matching the tall case's ry.
    if (aspect < 1) {  // a wide picture: keep the head in proportion to the height
        sitter.scale = aspect;
        sitter.rx *= aspect;
        sitter.ry *= aspect;
    }
    auto lights =
        bokehLights(9, look.seed, aspect, {1, 0.92f, 0.78f}, {0.8f, 0.88f, 1}, 0.0f, 0.55f);
    std::vector<Rgb> pixels(std::size_t(width) * height);
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            // y is divided by the width so that x and y share units and circles stay round. v is
            // the 0..1 height fraction used for gradients and the vignette. The +0.5 samples pixel
            // centres.
            float x = (px + 0.5f) / width, y = (py + 0.5f) / width;
            float u = x, v = (py + 0.5f) / height;
            Rgb c = portraitBackdrop(look, u, v, x, y, lights);
            c = sitter.over(c, x, y, look.seed);
            pixels[std::size_t(py) * width + px] = finish(c, u, v, px, py, look.seed, 0.35f);
        }
    }
    return toImage(width, height, pixels);
}

namespace {

struct Sky {
    // Colours at the top, at the horizon and of the sun. sunX and sunY are in u, v, and clouds
    // scales cloud opacity, with 0 turning clouds off.
    Rgb zenith, horizon, sun;
    float sunX, sunY, sunSize;
    float clouds;
};

Rgb skyAt(const Sky& sky, float u, float v, float horizonV, std::uint32_t seed) {
    // t is 0 at the top and reaches 1 at the horizon, clamped below it. The max keeps the divisor
    // at least 0.01.
    float t = clamp01(v / std::max(0.01f, horizonV));
    // The power 1.6 keeps the zenith colour over more of the upper sky before it turns to the
    // horizon colour.
    Rgb c = mix(sky.zenith, sky.horizon, std::pow(t, 1.6f));
    // Vertical offsets count 0.8 as much, which stretches the sun's halo along v.
    float d = std::hypot(u - sky.sunX, (v - sky.sunY) * 0.8f);
    c = added(c, sky.sun, 0.4f * std::exp(-d * d / (0.02f * sky.sunSize)));
    // A hard sun disc: full within 0.05·sunSize and gone by 0.06·sunSize. With sunSize 1 that is
    // about 0.05 in u.
    c = added(c, {1, 0.98f, 0.92f}, 1 - smooth(sky.sunSize * 0.05f, sky.sunSize * 0.06f, d));
    if (sky.clouds > 0) {
        // u is sampled a third as fast as v, which gives wide horizontal streaks.
        float n = fbm(u * 4, v * 12, seed + 31);
        // Clouds thin towards the horizon (1 − t/2) and are at most 0.7·clouds opaque.
        float cloud = smooth(0.55f, 0.8f, n) * sky.clouds * (1 - t * 0.5f);
        Rgb lit = mix({1, 1, 1}, sky.sun, 0.4f);
        c = mix(c, mix(lit, scaled(sky.horizon, 0.8f), t * 0.6f), cloud * 0.7f);
    }
    return c;
}

// A ridge of hills: its height above the horizon at `u`.
float ridge(float u, float base, float amp, float freq, std::uint32_t seed) {
    // fbm − 0.5 lies in −0.5..0.5, and doubling it gives base ± amp. The fixed y of 0.5 makes a
    // one-dimensional profile along u.
    return base + amp * (fbm(u * freq, 0.5f, seed) - 0.5f) * 2;
}

// A person standing in the scene, seen small: coverage of the hair, the skin and the dress.
struct FigureParts {
    // Coverage in 0..1 of each part at the point.
    float hair = 0, skin = 0, dress = 0;
    float any() const { return std::max({hair, skin, dress}); }
};
// u and v are picture fractions. heightV is the figure's height in v. Shapes compare v × aspect so
// that the head stays round.
FigureParts figureAt(float u, float v, float fx, float feetV, float heightV, float aspect) {
    const float h = heightV, w = h * aspect;  // w: the figure's height in widths
    const float e = 0.0015f;
    // A vertical band with a hard top and bottom and soft sides. Its edge width e is fixed in u.
    auto column = [&](float centre, float half, float top, float bottom) {
        if (v < top || v > bottom) return 0.0f;
        return 1 - smooth(half - e, half + e, std::fabs(u - centre));
    };
    FigureParts p;
    const float headV = feetV - h * 0.9f;
    p.skin = ellipse(u, v * aspect, fx, headV * aspect, w * 0.045f, w * 0.058f, e);
    // The hair cap is shifted slightly right and up, and cut 0.02·h above the head's centre, so
    // the face shows below it.
    p.hair = ellipse(u, v * aspect, fx + 0.004f * w, (headV - h * 0.012f) * aspect, w * 0.055f,
                     w * 0.06f, e) *
             (v < headV - h * 0.02f ? 1.0f : 0.0f);
    // The falling hair is removed over the face left of fx + 0.02·w, so it shows mainly on the
    // right.
    p.hair =
        std::max(p.hair, column(fx + 0.012f * w, w * 0.05f, headV - h * 0.02f, headV + h * 0.12f) *
                             (1 - p.skin * (u < fx + 0.02f * w ? 1.0f : 0.0f)));
    p.skin = std::max(p.skin, column(fx, w * 0.018f, headV + h * 0.05f, headV + h * 0.1f));  // neck
    // A dress: narrow at the waist, flaring to the knee; arms at the sides; legs below.
    const float shoulder = headV + h * 0.09f, waist = feetV - h * 0.55f, hem = feetV - h * 0.22f;
    if (v > shoulder && v < hem) {
        // Half-width narrows from 0.075·w at the shoulder to 0.05·w at the waist, then flares to
        // 0.12·w at the hem.
        float half = v < waist ? w * (0.075f - 0.025f * (v - shoulder) / (waist - shoulder))
                               : w * (0.05f + 0.07f * (v - waist) / (hem - waist));
        p.dress = 1 - smooth(half - e, half + e, std::fabs(u - fx));
    }
    for (float side : {-1.0f, 1.0f}) {
        // Arms sit just outside the dress and move out by up to 0.02·w down to the waist. The (1 −
        // dress) factor keeps them off the dress.
        float armX = fx + side * w * (0.085f + 0.02f * smooth(shoulder, waist, v));
        p.skin =
            std::max(p.skin, column(armX, w * 0.014f, shoulder + h * 0.03f, waist + h * 0.06f) *
                                 (1 - p.dress));
        // Two legs at ±0.028·w, running from the hem to the feet.
        p.skin = std::max(p.skin, column(fx + side * w * 0.028f, w * 0.014f, hem, feetV));
    }
    return p;
}

Rgb sceneAt(const SceneLook& look, float u, float v, float aspect, int px, int py) {
    const std::uint32_t seed = look.seed;
    switch (look.kind) {
        case SceneKind::SunsetLake:
        case SceneKind::MorningHills: {
            bool sunset = look.kind == SceneKind::SunsetLake;
            // The Sky fields in order: zenith, horizon, sun, sunX, sunY, sunSize, clouds. At
            // sunset the sun sits at v = 0.5, just above the 0.6 horizon.
            Sky sky = sunset ? Sky{{0.2f, 0.24f, 0.45f},
                                   {1, 0.62f, 0.38f},
                                   {1, 0.55f, 0.25f},
                                   0.38f,
                                   0.5f,
                                   1,
                                   0.6f}
                             : Sky{{0.42f, 0.6f, 0.85f},
                                   {0.9f, 0.9f, 0.92f},
                                   {1, 0.95f, 0.8f},
                                   0.7f,
                                   0.2f,
                                   0.6f,
                                   0.4f};
            float horizon = sunset ? 0.6f : 0.68f;
            Rgb c = skyAt(sky, u, v, horizon, seed);
            // Ridges from far to near, each less hazy than the one behind.
            Rgb far = sunset ? Rgb{0.55f, 0.4f, 0.5f} : Rgb{0.55f, 0.65f, 0.8f};
            Rgb near = sunset ? Rgb{0.12f, 0.1f, 0.16f} : Rgb{0.18f, 0.3f, 0.32f};
            // Ridges run far (i = 0) to near. Base heights above the horizon are 0.16, 0.11 and
            // 0.06, and the detail frequency rises with i.
            for (int i = 0; i < 3; ++i) {
                float top = horizon - ridge(u, 0.16f - i * 0.05f, 0.07f, 1.5f + i, seed + 40 + i);
                // At sunset ridges stop at the horizon, where the lake begins. For MorningHills
                // the limit horizon + 1 lies beyond every v, so no cut applies.
                float a = smooth(top - 0.003f, top + 0.003f, v) *
                          (v < horizon + (sunset ? 0 : 1) ? 1.0f : 0.0f);
                Rgb hill = mix(far, near, i / 2.0f);
                hill = scaled(hill, 0.9f + 0.2f * fbm(u * 20, v * 20, seed + 50 + i));
                // Each ridge hazes towards the sky's horizon colour lower down. The haze weakens
                // for nearer ridges: factors 1, 2/3 and 1/3.
                hill = mix(hill, sky.horizon, 0.35f * smooth(top, top + 0.15f, v) * (1 - i / 3.0f));
                c = mix(c, hill, a);
            }
            if (sunset && v > horizon) {  // the lake mirrors the sky, broken by ripples
                float depth = (v - horizon) / (1 - horizon);
                float ripple = (fbm(u * 6, v * 80, seed + 60) - 0.5f) * 0.05f * (0.3f + depth);
                // Reflects v about the horizon, compressed by 0.8: v = horizon + 0.1 reads the sky
                // at horizon − 0.08. The max stops it going above the top.
                float mv = horizon - (v - horizon) * 0.8f;
                Rgb mirror = skyAt(sky, u + ripple, std::max(0.0f, mv), horizon, seed);
                // A Gaussian path of sunlight under sunX, widening with depth. The ripple shifts
                // it three times as far as it shifts the mirror.
                float track =
                    std::exp(-std::pow((u + ripple * 3 - sky.sunX) / (0.04f + 0.1f * depth), 2));
                mirror = added(mirror, sky.sun, 0.5f * track);
                // This replaces c fully. The water is the mirrored sky, tinted deeper blue with
                // depth and darkened to 85%.
                c = scaled(mix(mirror, {0.1f, 0.1f, 0.18f}, 0.3f + 0.4f * depth), 0.85f);
            } else if (!sunset && v > horizon) {  // a meadow slope in front
                float shade = 0.75f + 0.3f * fbm(u * 30, v * 60, seed + 61);
                // The meadow slope runs from light green at the horizon to dark green at the
                // bottom, textured by fbm.
                c = scaled(mix(Rgb{0.45f, 0.6f, 0.3f}, Rgb{0.2f, 0.35f, 0.15f},
                               (v - horizon) / (1 - horizon)),
                           shade);
            }
            return c;
        }
        case SceneKind::Beach: {
            Sky sky{{0.25f, 0.5f, 0.85f},
                    {0.75f, 0.88f, 0.95f},
                    {1, 0.95f, 0.85f},
                    0.8f,
                    0.12f,
                    0.7f,
                    0.5f};
            float horizon = 0.48f;
            Rgb c = skyAt(sky, u, v, horizon, seed);
            if (v >= horizon) {
                // The shoreline waves around v = 0.7.
                float shore = 0.7f + 0.05f * std::sin(u * 9 + 1.3f) +
                              0.02f * (fbm(u * 8, 1, seed + 70) - 0.5f);
                // depth is 0 at the horizon and 1 at the shore. It is clamped before it drives the
                // sea colour.
                float depth = (v - horizon) / (shore - horizon);
                Rgb sea = mix(Rgb{0.1f, 0.35f, 0.55f}, Rgb{0.25f, 0.7f, 0.75f}, clamp01(depth));
                sea = added(sea, {1, 1, 1},
                            0.12f * smooth(0.6f, 0.8f, fbm(u * 10, v * 90, seed + 71)));
                // Foam covers a band of 0.02 on both sides of the shoreline.
                float foam = 1 - smooth(0.0f, 0.02f, std::fabs(v - shore));
                Rgb sand = scaled(Rgb{0.93f, 0.83f, 0.68f},
                                  0.85f + 0.15f * fbm(u * 60, v * 60, seed + 72));
                // Wet sand: the rise and fall of the two ramps darken the band just below the
                // shore, most at about shore + 0.05, and fade out by shore + 0.15.
                sand = mix(sand, scaled(sand, 0.8f),
                           smooth(shore, shore + 0.05f, v) *
                               (1 - smooth(shore + 0.05f, shore + 0.15f, v)));
                c = v < shore ? sea : sand;
                c = mix(c, {0.97f, 0.98f, 1}, foam * 0.85f);
            }
            return c;
        }
        case SceneKind::CityNight: {
            Rgb c = mix(Rgb{0.05f, 0.07f, 0.18f}, Rgb{0.32f, 0.2f, 0.35f}, smooth(0.0f, 0.7f, v));
            float street = 0.72f;
            // Buildings: blocks of different heights with lit windows.
            float col = std::floor(u * 9);
            // The picture splits into 9 building columns, each with a hashed roof height in
            // 0.18..0.53 of the height.
            float topV = 0.18f + 0.35f * hash01(std::uint32_t(col), 3, seed);
            if (v > topV && v < street) {
                Rgb wall = scaled(Rgb{0.1f, 0.1f, 0.16f},
                                  0.8f + 0.4f * hash01(std::uint32_t(col), 4, seed));
                // Each building has 5 window columns and the height has 40 rows. A window fills
                // the 0.3..0.75 middle of its cell.
                float wx = std::fmod(u * 9 * 5, 1.0f), wy = std::fmod(v * 40, 1.0f);
                bool window = wx > 0.3f && wx < 0.75f && wy > 0.3f && wy < 0.75f;
                // The hash is keyed by the same cell grid (9 × 5 = 45 across), so each whole
                // window is either lit or dark, with about 45% lit.
                float on = hash01(std::uint32_t(u * 45), std::uint32_t(v * 40), seed + 5) > 0.55f
                               ? 1.0f
                               : 0.0f;
                c = window ? mix(wall, Rgb{1, 0.82f, 0.5f}, 0.8f * on) : wall;
            }
            if (v >= street) {  // a wet street mirrors the lights
                // The wet street mirrors upwards, stretched 1.4 times. Its reflection fades to
                // nothing at the bottom edge.
                float mv = street - (v - street) * 1.4f;
                Rgb lit = mix(Rgb{0.9f, 0.6f, 0.3f}, Rgb{0.3f, 0.4f, 0.8f},
                              fbm(u * 5, mv * 8, seed + 80));
                c = mix(Rgb{0.05f, 0.05f, 0.08f}, lit,
                        0.35f * (1 - (v - street) / (1 - street)) * fbm(u * 40, v * 4, seed + 81));
            }
            (void)px;
            (void)py;
            return c;
        }
        case SceneKind::Meadow: {
            Sky sky{{0.45f, 0.65f, 0.9f},
                    {0.92f, 0.93f, 0.9f},
                    {1, 0.95f, 0.8f},
                    0.82f,
                    0.15f,
                    0.8f,
                    0.6f};
            float horizon = 0.45f;
            Rgb c = skyAt(sky, u, v, horizon, seed);
            // The treeline rises up to 0.04 above the horizon.
            float treeline = horizon - 0.04f * fbm(u * 12, 0.3f, seed + 90);
            if (v > treeline) {
                float depth = clamp01((v - horizon) / (1 - horizon));
                // The texture scale is 128 at the horizon and 8 at the bottom, so detail grows
                // finer with distance.
                float scale = 8 + 120 * (1 - depth);
                Rgb grass = mix(Rgb{0.55f, 0.65f, 0.45f}, Rgb{0.2f, 0.45f, 0.15f}, depth);
                grass = scaled(grass, 0.85f + 0.22f * fbm(u * scale, v * scale, seed + 91));
                float flowers =
                    smooth(0.68f, 0.74f, noise(u * scale * 1.5f, v * scale * 3, seed + 92));
                Rgb bloom = hash01(std::uint32_t(u * scale), std::uint32_t(v * scale), seed) > 0.5f
                                ? Rgb{0.95f, 0.55f, 0.7f}
                                : Rgb{1, 0.9f, 0.5f};
                c = mix(grass, bloom, flowers * (0.4f + 0.6f * depth));
                // The thin strip between the treeline and the horizon becomes a flat, hazy band of
                // trees.
                if (v < horizon) c = mix(Rgb{0.3f, 0.4f, 0.35f}, sky.horizon, 0.3f);
            }
            return c;
        }
        case SceneKind::Studio: {
            // A broad Gaussian light at (0.3, 0.35). The floor below 0.7..0.85 darkens to 80%.
            float light = std::exp(-((u - 0.3f) * (u - 0.3f) + (v - 0.35f) * (v - 0.35f)) / 0.15f);
            Rgb c = mix(Rgb{0.28f, 0.3f, 0.34f}, Rgb{0.8f, 0.78f, 0.76f}, light);
            float floor = smooth(0.7f, 0.85f, v);
            c = mix(c, scaled(c, 0.8f), floor);
            return c;
        }
    }
    (void)aspect;
    // Reached only for a value outside the enum's cases, and gives black.
    return {};
}

}  // namespace

gfx::ImagePtr paintScene(int width, int height, const SceneLook& look) {
    const float aspect = float(height) / float(width);
    std::vector<Bokeh> lights;
    // Only CityNight gets lights: 18 of them, between 35% and 90% of the height.
    if (look.kind == SceneKind::CityNight)
        lights =
            bokehLights(18, look.seed, aspect, {1, 0.7f, 0.35f}, {0.5f, 0.65f, 1}, 0.35f, 0.9f);
    // A figure stands where the ground meets the light; the studio one is a portrait.
    const float feet = look.kind == SceneKind::Beach       ? 0.86f
                       : look.kind == SceneKind::CityNight ? 0.9f
                                                           : 0.92f;
    // In wide pictures (aspect below 0.625) the figure shrinks. At aspect 0.5 it is 0.8 × 0.5 =
    // 0.4 of the height.
    const float figureHeight =
        (look.kind == SceneKind::Beach ? 0.42f : 0.5f) * std::min(1.0f, 1.6f * aspect);
    std::vector<Rgb> pixels(std::size_t(width) * height);
    PortraitLook sitterLook;
    sitterLook.clothes = gfx::Color::rgb255(60, 60, 70);
    sitterLook.lightFromLeft = 1;
    // As in paintPortrait, the head's radii and scale follow the height when the picture is wide.
    const float k = std::min(1.0f, aspect);  // a wide picture: the sitter sized by its height
    Sitter sitter{sitterLook, look.figureX, 0.42f * aspect, 0.16f * k, 0.21f * k, 0.8f * k};
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            float u = (px + 0.5f) / width, v = (py + 0.5f) / height;
            Rgb c = sceneAt(look, u, v, aspect, px, py);
            // Lights and the Sitter work in widths, so v is converted with × aspect.
            if (!lights.empty()) c = withBokeh(c, u, v * aspect, lights);
            if (look.figure && look.kind == SceneKind::Studio) {
                c = sitter.over(c, u, v * aspect, look.seed);
            } else if (look.figure) {
                FigureParts f = figureAt(u, v, look.figureX, feet, figureHeight, aspect);
                if (f.any() > 0) {
                    bool backlit =
                        look.kind == SceneKind::SunsetLake || look.kind == SceneKind::CityNight;
                    // The edges are reversed: lit is 1.05 left of figureX − 0.03 and 0.75 right of
                    // figureX + 0.02.
                    float lit =
                        0.75f + 0.3f * smooth(look.figureX + 0.02f, look.figureX - 0.03f, u);
                    Rgb skin = scaled(Rgb{0.93f, 0.76f, 0.65f}, lit), hair{0.12f, 0.08f, 0.07f};
                    Rgb dress = scaled(rgbOf(look.dress), lit);
                    if (backlit) {
                        skin = scaled(skin, 0.25f);
                        dress = scaled(dress, 0.22f);
                    }
                    // Mixed in this order so that skin covers the dress and hair covers the skin.
                    c = mix(c, dress, f.dress);
                    c = mix(c, skin, f.skin);
                    c = mix(c, hair, f.hair);
                    if (backlit) {  // the rim catches the light behind
                        // Coverage here minus coverage 0.003 to the left. It is positive only
                        // where stepping left leaves the figure, so the rim lights the left
                        // outline. A second figureAt call is needed for each such pixel.
                        float rim =
                            f.any() -
                            figureAt(u - 0.003f, v, look.figureX, feet, figureHeight, aspect).any();
                        c = added(c, {1, 0.8f, 0.55f}, 0.5f * std::max(0.0f, rim));
                    }
                }
            }
            // The vignette is stronger here (0.45) than in portraits (0.35).
            pixels[std::size_t(py) * width + px] = finish(c, u, v, px, py, look.seed, 0.45f);
        }
    }
    return toImage(width, height, pixels);
}

}  // namespace zorvan::tools
