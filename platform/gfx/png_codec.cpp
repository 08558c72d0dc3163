// PNG decoding and encoding with libpng's simplified API, which reports errors by return value.
#include <png.h>

#include <algorithm>
#include <cstring>

#include "fnd/log.h"
#include "gfx/internal/image_backend.h"

namespace gfx::detail {

namespace {

// libpng's straight BGRA/ARGB bytes to premultiplied native ARGB32 words, in place.
void premultiply(Image::Pixels& px) {
    // Little-endian hosts read BGRA, with alpha last. Big-endian hosts read ARGB, with alpha
    // first. Either way the bytes form the native ARGB32 word.
    bool le = kLittleEndian;
    for (int y = 0; y < px.height; ++y) {
        std::uint8_t* row = px.data.data() + std::size_t(y) * px.stride;
        for (int x = 0; x < px.width; ++x) {
            std::uint8_t* p = row + 4 * x;
            unsigned a = le ? p[3] : p[0];
            // Opaque pixels are left unchanged.
            if (a == 255) continue;
            int first = le ? 0 : 1;  // colour bytes follow or precede the alpha
            // Rounds to nearest: a channel of 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
            for (int i = first; i < first + 3; ++i)
                p[i] = std::uint8_t((p[i] * a + 127) / 255);
        }
    }
}

}  // namespace

namespace {

// Reads the pixels of a picture whose header was read; frees the image in every case.
PixelsPtr finishRead(png_image& image) {
    // Dimensions are checked from the header alone, before any pixel memory is allocated.
    if (!withinPixelLimits(image.width, image.height)) {
        fnd::log::info("PNG refused: %dx%d is beyond the picture limits", int(image.width),
                       int(image.height));
        png_image_free(&image);
        return nullptr;
    }
    // Picks the byte order that, read as native 32-bit words, is ARGB.
    image.format = kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    auto pixels = allocatePixels(int(image.width), int(image.height));
    if (!pixels) {
        png_image_free(&image);
        return nullptr;
    }
    // Decodes straight into the allocated rows, at their stride.
    if (!png_image_finish_read(&image, nullptr, pixels->data.data(), pixels->stride, nullptr)) {
        fnd::log::debug("PNG decode failed: %s", std::string(image.message));
        png_image_free(&image);
        return nullptr;
    }
    // libpng hands back straight alpha, and the pixel words are kept premultiplied.
    premultiply(*pixels);
    noteOpacity(*pixels);
    return pixels;
}

}  // namespace

PixelsPtr decodePNG(std::string_view bytes) {
    png_image image;
    // The simplified API needs a zeroed structure with its version set before any call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        fnd::log::debug("PNG decode failed: %s", std::string(image.message));
        return nullptr;
    }
    return finishRead(image);
}

bool probePNG(std::string_view bytes, PictureHeader* header) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Only the header is read, so a picture beyond the limits is refused without decoding it.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    const bool ok = withinPixelLimits(image.width, image.height);
    if (ok && header) {
        header->width = int(image.width);
        header->height = int(image.height);
        // Nothing read here gives a PNG an orientation, so it is always reported upright.
        header->orientation = ImageOrientation::Up;
    }
    png_image_free(&image);
    return ok;
}

PixelsPtr decodePNGFile(std::FILE* file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file)) {
        fnd::log::debug("PNG decode failed: %s", std::string(image.message));
        return nullptr;
    }
    return finishRead(image);
}

std::string encodePNG(const Image::Pixels& px) {
    // Empty pictures encode to an empty string.
    if (px.width <= 0 || px.height <= 0) return {};
    // Back to straight RGBA bytes.
    std::vector<std::uint8_t> straight(std::size_t(px.width) * px.height * 4);
    for (int y = 0; y < px.height; ++y) {
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(px.data.data() + std::size_t(y) * px.stride);
        std::uint8_t* dst = straight.data() + std::size_t(y) * px.width * 4;
        for (int x = 0; x < px.width; ++x, dst += 4) {
            std::uint32_t v = src[x];
            // Each word is unpacked as premultiplied ARGB.
            unsigned a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
            // Reverses the premultiplication with rounding, clamped to 255. For example, red 100
            // at alpha 128 gives (25500 + 64) / 128 = 199. Pixels with alpha 0 keep their channel
            // values.
            if (a != 0 && a != 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            dst[0] = std::uint8_t(r), dst[1] = std::uint8_t(g), dst[2] = std::uint8_t(b);
            dst[3] = std::uint8_t(a);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(px.width);
    image.height = png_uint_32(px.height);
    image.format = PNG_FORMAT_RGBA;
    // One pass into a buffer of the largest size the picture can take.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string out(size, '\0');
    // A row stride of 0 lets libpng assume tightly packed rows, which matches the buffer built
    // above.
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, straight.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

}  // namespace gfx::detail
