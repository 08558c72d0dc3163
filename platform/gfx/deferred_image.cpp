// Pictures kept encoded until their pixels are needed, and reduced decodes of them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "fnd/file.h"
#include "fnd/log.h"
#include "gfx/image.h"
#include "gfx/internal/image_backend.h"

namespace gfx {

// Decodes under call_once, so concurrent and later callers all get the same pixels. Failed
// decodes, or decodes whose size differs from the probed header, are replaced by a blank buffer of
// the header's size. size() therefore stays what the header promised. If even that allocation
// fails, the process aborts.
const detail::PixelsPtr& Image::Deferred::decodedPixels() {
    std::call_once(once, [this] {
        detail::PixelsPtr px = format == ImageFormat::JPEG
                                   ? detail::decodeJPEG(bytes, options, nullptr)
                                   : detail::decodePNG(bytes);
        // The size was promised from the header; damaged pixel data keeps it, blank.
        if (!px || px->width != header.width || px->height != header.height) {
            fnd::log::info("Deferred picture did not decode; drawn transparent");
            px = detail::allocatePixels(header.width, header.height);
            if (!px) {
                fnd::log::error("Out of memory for a %dx%d picture", header.width, header.height);
                std::abort();
            }
        }
        pixels = std::move(px);
        // Release order: a reader that loads decoded as true with acquire also sees pixels.
        decoded.store(true, std::memory_order_release);
    });
    return pixels;
}

// Only the header is probed here. An unknown format or a failed probe gives nullptr. The Image
// starts with no pixels, at the options' scale and the header's orientation.
ImagePtr Image::deferred(std::string bytes, const DecodeOptions& options) {
    auto format = formatOf(bytes);
    if (!format) return nullptr;
    auto d = std::make_shared<Deferred>();
    d->format = *format;
    d->options = options;
    // The deferred decode is always full size; reduced decodes come from reducedCovering.
    d->options.minimumPixelSize.reset();
    const bool ok = *format == ImageFormat::JPEG ? detail::probeJPEG(bytes, options, &d->header)
                                                 : detail::probePNG(bytes, &d->header);
    if (!ok) return nullptr;
    d->bytes = std::move(bytes);
    auto image = std::make_shared<Image>(nullptr, options.scale, d->header.orientation);
    image->deferred_ = std::move(d);
    return image;
}

ImagePtr Image::deferredFromFile(const std::string& path) {
    auto bytes = fnd::file::read(path);
    if (!bytes) return nullptr;
    DecodeOptions options;
    options.scale = detail::fileNameScale(path);
    return deferred(std::move(*bytes), options);
}

ImagePtr Image::reducedCovering(int uprightPixelWidth, int uprightPixelHeight) const {
    auto same = std::make_shared<const Image>(*this);
    // Anything other than a still-undecoded JPEG is returned as a plain copy.
    if (!deferred_ || deferred_->format != ImageFormat::JPEG || hasDecodedPixels()) return same;
    const bool swap = detail::swapsSides(orientation_);
    // The request is in upright pixels. It is turned back into stored sides, each at least 1.
    const Size minimum{float(std::max(1, swap ? uprightPixelHeight : uprightPixelWidth)),
                       float(std::max(1, swap ? uprightPixelWidth : uprightPixelHeight))};
    const auto& header = deferred_->header;
    // A reduction factor of 1 would decode at full size, so the copy is returned instead.
    if (detail::jpegReduction(header.width, header.height, minimum) == 1) return same;
    DecodeOptions options = deferred_->options;
    options.minimumPixelSize = minimum;
    auto px = detail::decodeJPEG(deferred_->bytes, options, nullptr);
    if (!px) return same;
    // The longer side sets the scale; the shorter one is off by its rounding at most.
    const float ratio = header.width >= header.height ? float(px->width) / float(header.width)
                                                      : float(px->height) / float(header.height);
    auto image = std::make_shared<Image>(std::move(px), scale_ * ratio, orientation_);
    // Caps are kept in points, and the point size is unchanged, so they carry over as they are.
    image->leftCap_ = leftCap_;
    image->topCap_ = topCap_;
    return image;
}

}  // namespace gfx
