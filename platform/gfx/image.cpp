/*
 * Holds pictures as shared, read-only premultiplied ARGB32 bitmaps in Cairo's layout, together
 * with a scale, an orientation and stretch caps. Pictures come from JPEG or PNG bytes or files,
 * identified by their leading signature, from raw ARGB32 or RGBA buffers, or as a solid fill.
 * Copies with another orientation, scale or caps share the stored bitmap. Upright, resized and
 * cropped copies get a new bitmap, and all redrawing goes through Cairo with an orientation
 * matrix. Pixels are always read through pixelStorage(), which covers deferred pictures, and
 * encoding first turns a picture upright.
 */
#include "gfx/image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "fnd/file.h"
#include "gfx/internal/image_backend.h"

namespace gfx {

namespace detail {

// Computed in 64 bits so the product cannot overflow int; both sides must be positive and at most
// kMaxSide, and the area at most kMaxPixels.
bool withinPixelLimits(std::int64_t w, std::int64_t h) {
    return w > 0 && h > 0 && w <= Image::kMaxSide && h <= Image::kMaxSide &&
           w * h <= Image::kMaxPixels;
}

// Returns nullptr instead of throwing when the size is outside the limits or memory runs out; the
// stride comes from Cairo, so surfaces can wrap the buffer directly.
std::shared_ptr<Image::Pixels> allocatePixels(int width, int height, PixelBytes::Fill fill) {
    if (!withinPixelLimits(width, height)) return nullptr;
    try {
        auto px = std::make_shared<Image::Pixels>();
        px->width = width;
        px->height = height;
        px->stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
        px->data = PixelBytes(std::size_t(px->stride) * height, fill);
        return px;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void noteOpacity(Image::Pixels& pixels) {
    // Each pixel is a native 32-bit word with alpha in the top byte, which is the fourth byte in
    // memory on little-endian machines and the first on big-endian ones.
    const int alpha = kLittleEndian ? 3 : 0;
    // Only the width·4 pixel bytes of each row are checked, never the stride padding, and the scan
    // stops at the first alpha below 255.
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* row = pixels.data.data() + std::size_t(y) * pixels.stride;
        for (int x = 0; x < pixels.width; ++x)
            if (row[4 * x + alpha] != 255) {
                pixels.opaque = false;
                return;
            }
    }
    pixels.opaque = true;
}

namespace {
// Cairo tells user data apart by this variable's address; its value plays no part.
const cairo_user_data_key_t kPixelsKey{};
}

cairo_surface_t* surfaceFor(const PixelsPtr& pixels) {
    // Cairo only reads a source surface, so handing it the immutable storage is safe. Opaque
    // pixels are the same words read without their alpha, which lets a draw become a copy.
    auto* data = const_cast<unsigned char*>(pixels->data.data());
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        data, pixels->opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, pixels->width,
        pixels->height, pixels->stride);
    // The surface keeps its own heap copy of the shared pointer, deleted by the callback when the
    // surface is destroyed, so the bitmap lives as long as the surface.
    cairo_surface_set_user_data(s, &kPixelsKey, new PixelsPtr(pixels),
                                [](void* p) { delete static_cast<PixelsPtr*>(p); });
    return s;
}

// For Left with a 4×2 stored bitmap, x' = v and y' = 4 − u, so the stored pixel (u, v) lands in an
// upright space 2 wide and 4 tall.
cairo_matrix_t orientationMatrix(ImageOrientation o, int pw, int ph) {
    // (xx, yx, xy, yy, x0, y0): x' = xx·u + xy·v + x0, y' = yx·u + yy·v + y0.
    cairo_matrix_t m;
    double w = pw, h = ph;
    switch (o) {
        case ImageOrientation::Up:
            cairo_matrix_init(&m, 1, 0, 0, 1, 0, 0);
            break;
        case ImageOrientation::Down:
            cairo_matrix_init(&m, -1, 0, 0, -1, w, h);
            break;
        case ImageOrientation::Left:
            cairo_matrix_init(&m, 0, -1, 1, 0, 0, w);
            break;
        case ImageOrientation::Right:
            cairo_matrix_init(&m, 0, 1, -1, 0, h, 0);
            break;
        case ImageOrientation::UpMirrored:
            cairo_matrix_init(&m, -1, 0, 0, 1, w, 0);
            break;
        case ImageOrientation::DownMirrored:
            cairo_matrix_init(&m, 1, 0, 0, -1, 0, h);
            break;
        case ImageOrientation::LeftMirrored:
            cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0);
            break;
        case ImageOrientation::RightMirrored:
            cairo_matrix_init(&m, 0, -1, -1, 0, h, w);
            break;
    }
    return m;
}

// The quarter-turn orientations swap width and height between the stored and the upright picture.
bool swapsSides(ImageOrientation o) {
    switch (o) {
        case ImageOrientation::Left:
        case ImageOrientation::Right:
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::RightMirrored:
            return true;
        default:
            return false;
    }
}

// Medium, High and Default all give Cairo's good filter, which resized() may lower to bilinear.
cairo_filter_t filterFor(InterpolationQuality q) {
    switch (q) {
        case InterpolationQuality::None:
            return CAIRO_FILTER_NEAREST;
        case InterpolationQuality::Low:
            return CAIRO_FILTER_FAST;
        case InterpolationQuality::Medium:
            return CAIRO_FILTER_GOOD;
        case InterpolationQuality::High:
            return CAIRO_FILTER_GOOD;
        case InterpolationQuality::Default:
            return CAIRO_FILTER_GOOD;
    }
    return CAIRO_FILTER_GOOD;
}

namespace {

// Draws the stored pixels upright into a new bitmap of the given pixel size.
PixelsPtr redraw(const PixelsPtr& src, ImageOrientation o, int outW, int outH,
                 cairo_filter_t filter) {
    // The output pixel format is fixed by allocatePixels, and the Cairo surface only wraps its
    // buffer, so destroying that surface leaves the pixels with the result.
    auto out = allocatePixels(outW, outH);
    if (!out) return nullptr;
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        out->data.data(), CAIRO_FORMAT_ARGB32, out->width, out->height, out->stride);
    cairo_t* cr = cairo_create(target);
    bool swap = swapsSides(o);
    double uprightW = swap ? src->height : src->width;
    double uprightH = swap ? src->width : src->height;
    // The scale is applied before the orientation, so drawing in stored pixel coordinates lands
    // upright at the output size: a 4×2 Left bitmap into 1×2 is scaled by 0.5 both ways.
    cairo_scale(cr, outW / uprightW, outH / uprightH);
    cairo_matrix_t m = orientationMatrix(o, src->width, src->height);
    cairo_transform(cr, &m);
    cairo_surface_t* source = surfaceFor(src);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    // Padding repeats the edge pixels, so filtering at the border does not blend with transparency
    // outside the bitmap, and the source operator overwrites rather than blends.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // This rectangle is in stored pixel coordinates and, after the transform, covers the whole
    // output.
    cairo_rectangle(cr, 0, 0, src->width, src->height);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    // Flushing before the surface is destroyed makes sure Cairo has finished writing into the
    // output buffer; opacity is then measured on the result.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    noteOpacity(*out);
    return out;
}

float saneScale(float scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

}  // namespace
}  // namespace detail

std::optional<ImageOrientation> imageOrientationFromInt(int value) {
    // Only values 0 through 7 are accepted, and each becomes the enum value with that number.
    if (value < 0 || value > 7) return std::nullopt;
    return ImageOrientation(value);
}

std::ostream& operator<<(std::ostream& os, const Rgba8& p) {
    return os << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a)
              << ")";
}

Image::Image(std::shared_ptr<const Pixels> pixels, float scale, ImageOrientation o)
    : pixels_(std::move(pixels)), scale_(detail::saneScale(scale)), orientation_(o) {}

const std::shared_ptr<const Image::Pixels>& Image::pixelStorage() const {
    // A deferred picture's pixels come from its decodedPixels(); hasDecodedPixels() reads the
    // decoded flag with acquire ordering.
    return deferred_ ? deferred_->decodedPixels() : pixels_;
}

bool Image::hasDecodedPixels() const {
    return !deferred_ || deferred_->decoded.load(std::memory_order_acquire);
}

std::optional<ImageFormat> Image::formatOf(std::string_view b) {
    // JPEG data starts with FF D8 FF, and PNG data with its fixed 8-byte signature; anything
    // shorter or different gives no format.
    if (b.size() >= 3 && std::uint8_t(b[0]) == 0xff && std::uint8_t(b[1]) == 0xd8 &&
        std::uint8_t(b[2]) == 0xff)
        return ImageFormat::JPEG;
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return ImageFormat::PNG;
    return std::nullopt;
}

ImagePtr Image::decode(std::string_view bytes, float scale) {
    DecodeOptions options;
    options.scale = scale;
    return decode(bytes, options);
}

ImagePtr Image::decode(std::string_view bytes, const DecodeOptions& options) {
    auto format = formatOf(bytes);
    if (!format) return nullptr;
    detail::PixelsPtr pixels;
    ImageOrientation o = ImageOrientation::Up;
    // Only the JPEG decoder reports an orientation; a PNG stays Up.
    if (*format == ImageFormat::JPEG)
        pixels = detail::decodeJPEG(bytes, options, &o);
    else
        pixels = detail::decodePNG(bytes);
    if (!pixels) return nullptr;
    return std::make_shared<const Image>(std::move(pixels), options.scale, o);
}

float detail::fileNameScale(const std::string& path) {
    std::string name = fnd::file::lastComponent(path);
    auto dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    return stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0 ? 2 : 1;
}

ImagePtr Image::fromFile(const std::string& path) {
    DecodeOptions options;
    options.scale = detail::fileNameScale(path);
    return fromFile(path, options);
}

ImagePtr Image::fromFile(const std::string& path, const DecodeOptions& options) {
    // The "e" mode flag is the glibc close-on-exec extension; the unique_ptr closes the file on
    // every return.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"),
                                                         &std::fclose);
    if (!file) return nullptr;
    char head[8] = {};
    // A file shorter than 8 bytes yields fewer bytes, which formatOf checks; the seek back lets
    // the decoder read from the start.
    std::size_t n = std::fread(head, 1, sizeof head, file.get());
    auto format = formatOf(std::string_view(head, n));
    if (!format || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;
    detail::PixelsPtr pixels;
    ImageOrientation o = ImageOrientation::Up;
    if (*format == ImageFormat::JPEG)
        pixels = detail::decodeJPEGFile(file.get(), options, &o);
    else
        pixels = detail::decodePNGFile(file.get());
    if (!pixels) return nullptr;
    return std::make_shared<const Image>(std::move(pixels), options.scale, o);
}

void Image::releaseSpareMemory() {
    detail::PixelBytes::releaseRecycled();
}

std::size_t Image::spareMemoryBytes() {
    return detail::PixelBytes::recycledBytes();
}

ImagePtr Image::fromARGB32(int width, int height, std::vector<std::uint8_t> pixels, int stride,
                           float scale, ImageOrientation o) {
    // The stride must hold every pixel and be a whole number of words, and the buffer must cover
    // stride·height bytes; only that many bytes are copied, and any excess is ignored.
    if (!detail::withinPixelLimits(width, height) || stride < 4 * width || stride % 4 != 0 ||
        pixels.size() < std::size_t(stride) * height)
        return nullptr;
    auto px = std::make_shared<Pixels>();
    px->width = width;
    px->height = height;
    px->stride = stride;
    px->data = detail::PixelBytes(pixels.data(), std::size_t(stride) * height);
    return std::make_shared<const Image>(std::move(px), scale, o);
}

ImagePtr Image::fromRGBA(int width, int height, const std::uint8_t* rgba, float scale) {
    if (!rgba) return nullptr;
    auto px = detail::allocatePixels(width, height);
    if (!px) return nullptr;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(px->data.data() + std::size_t(y) * px->stride);
        for (int x = 0; x < width; ++x) {
            // Input rows are packed width·4 bytes apart in r, g, b, a order; each channel is
            // premultiplied with rounding, so 200 at alpha 128 gives 25727 / 255 = 100.
            const std::uint8_t* p = rgba + (std::size_t(y) * width + x) * 4;
            unsigned a = p[3];
            unsigned r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255,
                     b = (p[2] * a + 127) / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return std::make_shared<const Image>(std::move(px), scale, ImageOrientation::Up);
}

ImagePtr Image::filled(int width, int height, const Color& color, float scale) {
    auto px = detail::allocatePixels(width, height);
    if (!px) return nullptr;
    unsigned a = color.alpha255();
    // Channels are premultiplied by alpha and rounded: red 1 at alpha 0.5 gives lround(127.5) =
    // 128.
    std::uint32_t v = a << 24 | unsigned(std::lround(color.red() * color.alpha() * 255)) << 16 |
                      unsigned(std::lround(color.green() * color.alpha() * 255)) << 8 |
                      unsigned(std::lround(color.blue() * color.alpha() * 255));
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(px->data.data() + std::size_t(y) * px->stride);
        std::fill(row, row + width, v);
    }
    return std::make_shared<const Image>(std::move(px), scale, ImageOrientation::Up);
}

ImagePtr Image::withOrientation(ImageOrientation o) const {
    // The whole Image is copied, so the new one points at the same pixel storage and keeps the
    // other settings.
    auto img = std::make_shared<Image>(*this);
    img->orientation_ = o;
    return img;
}

ImagePtr Image::withScale(float scale) const {
    auto img = std::make_shared<Image>(*this);
    img->scale_ = detail::saneScale(scale);
    return img;
}

ImagePtr Image::stretchable(float leftCapWidth, float topCapHeight) const {
    auto img = std::make_shared<Image>(*this);
    Size s = size();
    // Non-finite or negative caps become 0, and larger ones are limited to the point size and
    // truncated: on a 20×10 picture, 25.7 gives 20 and 3.9 gives 3.
    auto cut = [](float v, float limit) {
        if (!std::isfinite(v) || v < 0) return 0;
        return int(std::min(v, std::max(0.0f, limit)));
    };
    img->leftCap_ = cut(leftCapWidth, s.width);
    img->topCap_ = cut(topCapHeight, s.height);
    return img;
}

ImagePtr Image::upright() const {
    if (orientation_ == ImageOrientation::Up) return std::make_shared<const Image>(*this);
    const auto& pixels = pixelStorage();
    bool swap = detail::swapsSides(orientation_);
    int w = swap ? pixels->height : pixels->width;
    int h = swap ? pixels->width : pixels->height;
    // The output is exactly the upright pixel size, so nearest sampling only moves pixels and
    // never mixes them; scale and caps carry over.
    auto px = detail::redraw(pixels, orientation_, w, h, CAIRO_FILTER_NEAREST);
    if (!px) return nullptr;
    auto img = std::make_shared<Image>(std::move(px), scale_, ImageOrientation::Up);
    img->leftCap_ = leftCap_;
    img->topCap_ = topCap_;
    return img;
}

ImagePtr Image::resized(int pixelWidth, int pixelHeight, InterpolationQuality q) const {
    cairo_filter_t filter = detail::filterFor(q);
    // Down to half size or larger, bilinear sampling already uses every source pixel; Cairo's
    // "good" filter then only costs time (several times more on a camera picture).
    const auto& pixels = pixelStorage();
    bool swap = detail::swapsSides(orientation_);
    // The target size is measured against the upright size: a 4000×3000 picture resized to
    // 2000×1500 has factors of 0.5 and switches to bilinear, while resizing it to 1000×750 keeps
    // the good filter.
    double fx = double(pixelWidth) / (swap ? pixels->height : pixels->width);
    double fy = double(pixelHeight) / (swap ? pixels->width : pixels->height);
    if (filter == CAIRO_FILTER_GOOD && fx >= 0.5 && fy >= 0.5) filter = CAIRO_FILTER_BILINEAR;
    auto px = detail::redraw(pixels, orientation_, pixelWidth, pixelHeight, filter);
    if (!px) return nullptr;
    // The result is always at scale 1 and Up, whatever this picture's scale and orientation.
    return std::make_shared<const Image>(std::move(px), 1.0f, ImageOrientation::Up);
}

ImagePtr Image::cropped(int x, int y, int pixelWidth, int pixelHeight) const {
    const auto& pixels = pixelStorage();
    // The checks subtract instead of adding, so x + pixelWidth cannot overflow; the region is in
    // stored, unrotated pixel coordinates.
    if (pixelWidth <= 0 || pixelHeight <= 0 || x < 0 || y < 0 || x > pixels->width - pixelWidth ||
        y > pixels->height - pixelHeight)
        return nullptr;
    // The buffer can stay uncleared because every row's pixel bytes are overwritten below; scale
    // and orientation carry over, but caps do not.
    auto px = detail::allocatePixels(pixelWidth, pixelHeight, detail::PixelBytes::Fill::Uncleared);
    if (!px) return nullptr;
    for (int row = 0; row < pixelHeight; ++row)
        std::memcpy(
            px->data.data() + std::size_t(row) * px->stride,
            pixels->data.data() + std::size_t(y + row) * pixels->stride + 4 * std::size_t(x),
            4 * std::size_t(pixelWidth));
    detail::noteOpacity(*px);
    return std::make_shared<const Image>(std::move(px), scale_, orientation_);
}

Size Image::size() const {
    // Point size is pixel size divided by scale, swapped for quarter turns: 200×100 pixels at
    // scale 2 turned Left give 50×100.
    float w = float(pixelWidth()) / scale_, h = float(pixelHeight()) / scale_;
    return detail::swapsSides(orientation_) ? Size(h, w) : Size(w, h);
}

bool Image::isOpaque() const {
    return pixelStorage()->opaque;
}

// A deferred picture's header gives its size without decoding it.
int Image::pixelWidth() const {
    return deferred_ ? deferred_->header.width : pixels_->width;
}
int Image::pixelHeight() const {
    return deferred_ ? deferred_->header.height : pixels_->height;
}
const std::uint8_t* Image::data() const {
    return pixelStorage()->data.data();
}
int Image::stride() const {
    return pixelStorage()->stride;
}

Rgba8 Image::pixel(int x, int y) const {
    const Pixels& px = *pixelStorage();
    // Coordinates are stored pixels; outside the bitmap or fully transparent gives a zero Rgba8.
    if (x < 0 || y < 0 || x >= px.width || y >= px.height) return {};
    std::uint32_t v;
    std::memcpy(&v, px.data.data() + std::size_t(y) * px.stride + 4 * std::size_t(x), 4);
    unsigned a = v >> 24, r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
    if (a == 0) return {};
    // Undoes premultiplication with rounding, capped at 255: a stored 100 at alpha 128 gives 25564
    // / 128 = 199.
    if (a < 255) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
    }
    return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
}

std::string Image::encodeJPEG(float quality) const {
    // The encoders take stored pixels as they are, so a picture that is not Up is made upright
    // first, and an empty string means that step failed.
    if (orientation_ == ImageOrientation::Up) return detail::encodeJPEG(*pixelStorage(), quality);
    auto up = upright();
    return up ? detail::encodeJPEG(*up->pixelStorage(), quality) : std::string();
}

std::string Image::encodePNG() const {
    if (orientation_ == ImageOrientation::Up) return detail::encodePNG(*pixelStorage());
    auto up = upright();
    return up ? detail::encodePNG(*up->pixelStorage()) : std::string();
}

bool Image::writeJPEG(const std::string& path, float quality) const {
    std::string bytes = encodeJPEG(quality);
    // An empty encoding counts as failure, so nothing is written.
    return !bytes.empty() && fnd::file::writeAtomic(path, bytes);
}

bool Image::writePNG(const std::string& path) const {
    std::string bytes = encodePNG();
    return !bytes.empty() && fnd::file::writeAtomic(path, bytes);
}

}  // namespace gfx
