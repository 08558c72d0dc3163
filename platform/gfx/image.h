#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/color.h"
#include "gfx/geometry.h"

namespace gfx {

// How a camera picture's stored pixels are turned to stand upright, numbered as the phone
// platform numbered them.
enum class ImageOrientation : int {
    Up = 0,
    Down = 1,           // turned 180°
    Left = 2,           // turned 90° counter-clockwise
    Right = 3,          // turned 90° clockwise
    UpMirrored = 4,     // flipped horizontally
    DownMirrored = 5,   // flipped vertically
    LeftMirrored = 6,   // flipped horizontally, then turned 90° counter-clockwise
    RightMirrored = 7,  // flipped horizontally, then turned 90° clockwise
};
// The orientation for a number 0–7, nullopt for any other.
std::optional<ImageOrientation> imageOrientationFromInt(int value);

enum class ImageFormat { JPEG, PNG };
enum class InterpolationQuality { Default, None, Low, Medium, High };

// One pixel, not premultiplied, 0–255.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba8&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba8& p);

class Image;
// Pictures are immutable once made and shared by pointer; nullptr is "no image".
using ImagePtr = std::shared_ptr<const Image>;

struct DecodeOptions {
    float scale = 1;  // point size = pixel size / scale
    // When given, a JPEG is decoded at the strongest reduction (1/2, 1/4, 1/8) that still
    // leaves both sides at least this many pixels; the caller resizes the rest.
    std::optional<Size> minimumPixelSize;
    // Takes a JPEG's EXIF orientation as the picture's orientation (pixels stay as stored).
    bool useExifOrientation = true;
    // Refuses a picture whose bytes stop before the decoder reaches its end (a download cut
    // short), as the decoder itself reports it: for a JPEG its end marker, for a PNG the end of
    // its pixel data (libpng reads no further). Bytes after the end (camera trailers) are
    // ignored. Without it a JPEG missing only its end marker decodes.
    bool requireComplete = false;
};

class Image {
  public:
    // Pictures beyond these are refused before any pixel is allocated.
    static constexpr int kMaxSide = 20000;
    static constexpr std::int64_t kMaxPixels = 50'000'000;

    // JPEG or PNG bytes; nullptr for anything else, damaged data or a picture over the limits.
    static ImagePtr decode(std::string_view bytes, float scale = 1);
    static ImagePtr decode(std::string_view bytes, const DecodeOptions& options);
    // Scale 2 when the file name ends in "@2x" before its extension, else 1. The file is
    // decoded as it is read, never held whole in memory.
    static ImagePtr fromFile(const std::string& path);
    static ImagePtr fromFile(const std::string& path, const DecodeOptions& options);
    // A picture kept as its JPEG or PNG bytes, as a photo library hands one over: the size and
    // orientation come from the header at once, the pixels are decoded on their first use
    // (once, on whichever thread asks first). nullptr when the header is damaged or beyond the
    // limits. Pixels that later fail to decode come out transparent. The options' minimum size
    // is ignored.
    static ImagePtr deferred(std::string bytes, const DecodeOptions& options = {});
    // The file read whole into a deferred picture; the scale as for fromFile.
    static ImagePtr deferredFromFile(const std::string& path);
    // A picture of the bundle's images/ folder ("name", "name.png" or "name@2x.png"; the @2x
    // file is preferred when the screen scale is 2). Cached for the process; nullptr when
    // there is no such picture. Thread-safe.
    static ImagePtr named(const std::string& name);
    static void clearNamedCache();
    // Gives back to the system the bitmap memory kept for reuse by later pictures (on a memory
    // warning). Thread-safe.
    static void releaseSpareMemory();
    // Bytes of that memory now kept.
    static std::size_t spareMemoryBytes();
    // Scale used by named() to prefer "@2x" files (default 2).
    static void setScreenScale(float scale);
    static float screenScale();

    // The format the bytes announce (by signature), nullopt when they are not a picture.
    static std::optional<ImageFormat> formatOf(std::string_view bytes);
    static bool isImageData(std::string_view bytes) { return formatOf(bytes).has_value(); }

    // Premultiplied ARGB32 words in native byte order, rows `stride` bytes apart (stride >= 4·w).
    static ImagePtr fromARGB32(int width, int height, std::vector<std::uint8_t> pixels, int stride,
                               float scale = 1, ImageOrientation o = ImageOrientation::Up);
    // Straight RGBA bytes, four per pixel, rows packed.
    static ImagePtr fromRGBA(int width, int height, const std::uint8_t* rgba, float scale = 1);
    // A picture of one colour (not a pattern), pixel size w × h.
    static ImagePtr filled(int width, int height, const Color& color, float scale = 1);

    // Derived pictures share the stored pixels.
    ImagePtr withOrientation(ImageOrientation o) const;
    ImagePtr withScale(float scale) const;
    // Caps in points, cut to whole numbers. Drawn larger than its size, the picture keeps its
    // corners, stretches the edges along one axis and the centre along both.
    ImagePtr stretchable(float leftCapWidth, float topCapHeight) const;
    // The pixels redrawn so that the orientation is Up (the same picture when it already is).
    ImagePtr upright() const;
    // For a consumer that only needs the picture at least this large (upright pixels): a
    // deferred JPEG not decoded yet is decoded at the strongest reduction that still covers
    // both sides, the orientation kept and the point size up to the rounding of the reduced
    // sides. Otherwise the picture itself, sharing its pixels.
    ImagePtr reducedCovering(int uprightPixelWidth, int uprightPixelHeight) const;
    // False while a deferred picture's pixels have not been decoded.
    bool hasDecodedPixels() const;
    // Drawn upright into a bitmap of the given pixel size, scale 1.
    ImagePtr resized(int pixelWidth, int pixelHeight,
                     InterpolationQuality q = InterpolationQuality::High) const;

    // A copy of a rectangle of the stored bitmap (before orientation), with the same scale and
    // orientation, without caps; nullptr when the rectangle is empty or not wholly inside it.
    ImagePtr cropped(int x, int y, int pixelWidth, int pixelHeight) const;

    // Size in points, as drawn upright (Left/Right orientations swap the sides).
    Size size() const;
    float scale() const { return scale_; }
    // The stored bitmap, before orientation.
    int pixelWidth() const;
    int pixelHeight() const;
    ImageOrientation orientation() const { return orientation_; }
    bool isStretchable() const { return leftCap_ > 0 || topCap_ > 0; }
    // Every pixel is known to have full alpha (decoded and resized pictures are checked).
    bool isOpaque() const;
    int leftCapWidth() const { return leftCap_; }
    int topCapHeight() const { return topCap_; }

    // A stored pixel (before orientation); transparent black outside the bitmap.
    Rgba8 pixel(int x, int y) const;
    // Premultiplied ARGB32 in native byte order, rows stride() bytes apart.
    const std::uint8_t* data() const;
    int stride() const;

    // Encoded upright. JPEG quality 0–1 (clamped); transparent pixels come out over black.
    // Empty on failure.
    std::string encodeJPEG(float quality) const;
    std::string encodePNG() const;
    bool writeJPEG(const std::string& path, float quality) const;
    bool writePNG(const std::string& path) const;

    struct Pixels;  // shared pixel storage (defined in the implementation)
    // Used by the factories and the drawing backend; call those instead.
    Image(std::shared_ptr<const Pixels> pixels, float scale, ImageOrientation o);
    // Decodes a deferred picture's pixels first.
    const std::shared_ptr<const Pixels>& pixelStorage() const;

  private:
    struct Deferred;

    std::shared_ptr<const Pixels> pixels_;
    std::shared_ptr<Deferred> deferred_;  // instead of pixels_ for a deferred picture
    float scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    int leftCap_ = 0;
    int topCap_ = 0;
};

}  // namespace gfx
