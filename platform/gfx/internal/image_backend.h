#pragma once

// Internal to gfx: the pixel storage behind Image and the Cairo bridge. Not for other modules.

#include <cairo.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/image.h"
#include "gfx/internal/pixel_bytes.h"

namespace gfx {

// Premultiplied ARGB32 in native byte order (Cairo's CAIRO_FORMAT_ARGB32).
struct Image::Pixels {
    int width = 0;
    int height = 0;
    int stride = 0;
    detail::PixelBytes data;
    // Every pixel has full alpha (known when set; false may also mean "not checked"). Drawing
    // then copies the picture instead of blending it.
    bool opaque = false;
};

namespace detail {

// Cairo's ARGB32 words lie in memory as B, G, R, A on little-endian machines.
inline constexpr bool kLittleEndian = std::endian::native == std::endian::little;

using PixelsPtr = std::shared_ptr<const Image::Pixels>;

// True when a picture of this size may be allocated.
bool withinPixelLimits(std::int64_t width, std::int64_t height);
// Zeroed storage of the size (fresh pages, see PixelBytes), or nullptr when beyond the limits or
// out of memory. Uncleared storage is for a decoder that writes every row before the picture is
// handed out and drops it otherwise.
std::shared_ptr<Image::Pixels> allocatePixels(int width, int height,
                                              PixelBytes::Fill fill = PixelBytes::Fill::Zero);

// Sets `opaque` from the pixels' alpha.
void noteOpacity(Image::Pixels& pixels);

// A Cairo surface over the stored pixels (read-only use); holds the storage alive.
// The caller destroys it.
cairo_surface_t* surfaceFor(const PixelsPtr& pixels);
// Maps the stored bitmap's pixel coordinates to those of the upright picture.
cairo_matrix_t orientationMatrix(ImageOrientation o, int pixelWidth, int pixelHeight);
bool swapsSides(ImageOrientation o);
cairo_filter_t filterFor(InterpolationQuality q);

// 2 when a file's name ends in "@2x" before its extension, else 1.
float fileNameScale(const std::string& path);

// The strongest libjpeg reduction (8, 4, 2, else 1) that keeps both sides of a stored bitmap
// at least the minimum.
int jpegReduction(int width, int height, Size minimum);

// Codecs. Decoders return nullptr for damaged data or pictures beyond the limits.
PixelsPtr decodeJPEG(std::string_view bytes, const DecodeOptions& options,
                     ImageOrientation* exifOrientation);
PixelsPtr decodePNG(std::string_view bytes);
// The same, reading from an open file as they go.
PixelsPtr decodeJPEGFile(std::FILE* file, const DecodeOptions& options,
                         ImageOrientation* exifOrientation);
PixelsPtr decodePNGFile(std::FILE* file);
// What a picture's header tells without decoding its pixels. The probes refuse what the
// decoders would refuse from the header alone (damage there, sizes beyond the limits).
struct PictureHeader {
    int width = 0;
    int height = 0;
    ImageOrientation orientation = ImageOrientation::Up;  // EXIF, when asked for
};
bool probeJPEG(std::string_view bytes, const DecodeOptions& options, PictureHeader* header);
bool probePNG(std::string_view bytes, PictureHeader* header);
std::string encodeJPEG(const Image::Pixels& pixels, float quality);
std::string encodePNG(const Image::Pixels& pixels);

}  // namespace detail

// A picture kept as its encoded bytes until its pixels are first asked for.
struct Image::Deferred {
    std::string bytes;
    ImageFormat format = ImageFormat::JPEG;
    DecodeOptions options;  // without a minimum size: the pixels are the full picture
    detail::PictureHeader header;
    std::once_flag once;
    detail::PixelsPtr pixels;
    std::atomic<bool> decoded{false};

    // Decodes on the first call, whatever thread makes it; never nullptr.
    const detail::PixelsPtr& decodedPixels();
};

}  // namespace gfx
