/*
 * Holds the picture helpers. rotateImage redraws a picture upright at its pixel size through a
 * per-orientation transform. The size limits rely on picture_tools, and rotateImage_for_120
 * downsamples bilinearly by reading the stored ARGB32 words directly. There are also snapshots of
 * views and lookups of pictures by key, which try Documents before the bundle.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fnd/file.h"
#include "fnd/log.h"
#include "gfx/context.h"
#include "kit/general_deal_fun.h"
#include "kit/picture_tools.h"
#include "kit/pictures/dealImagePart.h"
#include "ui/render.h"
#include "ui/view.h"

namespace zorvan {

namespace {

using gfx::ImageOrientation;

// Output size and the map from the stored bitmap (w × h) to the upright picture, exact in
// whole numbers so that every pixel lands on a pixel.
struct UprightStep {
    // True for the four Left and Right orientations, whose upright output is h × w.
    bool swapsSides;
    gfx::AffineTransform transform;
};

// For example, Down maps (x, y) to (w − x, h − y), a half turn that keeps the picture inside w ×
// h.
std::optional<UprightStep> uprightStep(ImageOrientation o, float w, float h) {
    switch (o) {
        case ImageOrientation::Up:
            return UprightStep{false, {}};
        case ImageOrientation::Down:
            return UprightStep{false, {-1, 0, 0, -1, w, h}};
        case ImageOrientation::Left:
            return UprightStep{true, {0, -1, 1, 0, 0, w}};
        case ImageOrientation::Right:
            return UprightStep{true, {0, 1, -1, 0, h, 0}};
        case ImageOrientation::UpMirrored:
            return UprightStep{false, {-1, 0, 0, 1, w, 0}};
        case ImageOrientation::DownMirrored:
            return UprightStep{false, {1, 0, 0, -1, 0, h}};
        case ImageOrientation::LeftMirrored:
            return UprightStep{true, {0, 1, 1, 0, 0, 0}};
        case ImageOrientation::RightMirrored:
            return UprightStep{true, {0, -1, -1, 0, h, w}};
    }
    // Reached only for a value outside the eight cases, for which rotateImage logs and returns
    // nullptr.
    return std::nullopt;
}

// Premultiplied ARGB32 in native order, as gfx::Image stores it.
struct Argb {
    double r, g, b;
};
Argb argbAt(const gfx::Image& image, int x, int y) {
    std::uint32_t word;
    // Row y starts at y × stride and each pixel takes 4 bytes; alpha is not read.
    std::memcpy(&word, image.data() + static_cast<std::size_t>(y) * image.stride() + x * 4, 4);
    return {double((word >> 16) & 0xff), double((word >> 8) & 0xff), double(word & 0xff)};
}

std::uint32_t channel(double v) {
    // Rounds to the nearest level and clamps, so 254.6 becomes 255 and −3 becomes 0.
    return static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

gfx::ImagePtr keyLookup(const std::string& key) {
    // An unsafe key gives nullptr before either the folder or the bundle is searched.
    if (!fnd::file::isSafeName(key)) return nullptr;
    if (auto image = picture_tools::stored(general_deal_fun::kPictureFolder, key)) return image;
    return dealImagePart::imageNamed(key);
}

}  // namespace

gfx::ImagePtr general_deal_fun::rotateImage(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    float w = static_cast<float>(image->pixelWidth());
    float h = static_cast<float>(image->pixelHeight());
    auto step = uprightStep(image->orientation(), w, h);
    if (!step) {
        fnd::log::error("Invalid image orientation");
        return nullptr;
    }
    // For example, a stored 400 × 300 bitmap with orientation Right gets a 300 × 400 context.
    gfx::Context context(step->swapsSides ? gfx::Size(h, w) : gfx::Size(w, h), 1, false);
    if (!context.isValid()) return nullptr;
    // The transform moves whole pixels onto whole pixels, so no smoothing is needed and pixels
    // stay unblended.
    context.setInterpolationQuality(gfx::InterpolationQuality::None);
    context.concat(step->transform);
    // Drawn as Up at scale 1, so the context's transform is the only turn applied, in pixel units.
    context.drawImage(image->withOrientation(ImageOrientation::Up)->withScale(1), {0, 0, w, h});
    return context.makeImage();
}

gfx::ImagePtr general_deal_fun::rotateImage_for_640_with_size(const gfx::ImagePtr& image,
                                                              float size) {
    if (!image) return nullptr;
    bool up = image->orientation() == ImageOrientation::Up;
    gfx::Size s = image->size();
    if (up && s.width < size && s.height < size) return image;
    auto upright = up ? image : rotateImage(image);
    return getImageFrom_image_640_with_big_len(upright, size);
}

gfx::ImagePtr general_deal_fun::getImageFrom_image_640(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    gfx::Size s = image->size();
    // A side of 640 passes unchanged, while 641 is redrawn.
    if (s.width < 641 && s.height < 641) return image;
    return picture_tools::withLongerSide(image, 640);
}

gfx::ImagePtr general_deal_fun::getImageFrom_image_640_with_big_len(const gfx::ImagePtr& image,
                                                                    float length) {
    if (!image) return nullptr;
    gfx::Size s = image->size();
    // A side equal to length is redrawn; for example, length 640 with a 640 × 480 picture goes
    // through withLongerSide.
    if (s.width < length && s.height < length) return image;
    return picture_tools::withLongerSide(image, length);
}

gfx::ImagePtr general_deal_fun::rotateImage_for_120(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    if (w <= 0 || h <= 0) return nullptr;
    int nw = w, nh = h;
    // For example, 1200 × 800 becomes 300 × 200.
    if (w > h && w > 300) {
        nw = 300;
        nh = static_cast<int>(double(h) * 300 / w);
    } else if (h > w && h > 300) {
        nw = static_cast<int>(double(w) * 300 / h);
        nh = 300;
    }
    // A very thin picture keeps at least one pixel across.
    nw = std::max(nw, 1);
    nh = std::max(nh, 1);
    // One ratio, taken from the widths, serves both axes. For 1200 → 300 it is 4, so output row i
    // samples source row 4i.
    const double r = double(w) / nw;
    fnd::log::debug("%f", r);

    std::vector<std::uint8_t> out(static_cast<std::size_t>(nw) * nh * 4);
    for (int i = 0; i < nh; ++i) {
        double sy = i * r;
        int y0 = std::min(static_cast<int>(sy), h - 1);
        int y1 = std::min(y0 + 1, h - 1);  // the last row repeats the edge
        // The fractional parts weight the four neighbours; 0 means the sample falls exactly on x0
        // or y0.
        double fy = sy - static_cast<int>(sy);
        for (int j = 0; j < nw; ++j) {
            double sx = j * r;
            int x0 = std::min(static_cast<int>(sx), w - 1);
            int x1 = std::min(x0 + 1, w - 1);
            double fx = sx - static_cast<int>(sx);
            Argb p00 = argbAt(*image, x0, y0), p10 = argbAt(*image, x1, y0);
            Argb p01 = argbAt(*image, x0, y1), p11 = argbAt(*image, x1, y1);
            auto mix = [&](double Argb::*c) {
                return (1 - fx) * (1 - fy) * p00.*c + fx * (1 - fy) * p10.*c +
                       (1 - fx) * fy * p01.*c + fx * fy * p11.*c;
            };
            // Alpha is forced to 0xff, so the copy is opaque.
            std::uint32_t word = 0xff000000u | channel(mix(&Argb::r)) << 16 |
                                 channel(mix(&Argb::g)) << 8 | channel(mix(&Argb::b));
            std::memcpy(&out[(static_cast<std::size_t>(i) * nw + j) * 4], &word, 4);
        }
    }
    // The new rows are packed at nw × 4 bytes, and the source orientation is carried over.
    return gfx::Image::fromARGB32(nw, nh, std::move(out), nw * 4, 1, image->orientation());
}

gfx::ImagePtr general_deal_fun::fillSize_viewsize(const gfx::ImagePtr& image, gfx::Size size) {
    return picture_tools::covering(image, size);
}

gfx::ImagePtr general_deal_fun::getImageFromView(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    // The cleared background stays on the view after the snapshot.
    view->setBackgroundColor(gfx::Color::clearColor());
    gfx::Context context(view->frame().size, 1, false);
    if (!context.isValid()) return nullptr;
    ui::renderInContext(*view, context);
    return context.makeImage();
}

gfx::ImagePtr general_deal_fun::getImageFromView_1920(const std::shared_ptr<ui::View>& view) {
    if (!view) return nullptr;
    view->setBackgroundColor(gfx::Color::clearColor());
    gfx::Size s = view->frame().size;
    if (s.isEmpty()) return nullptr;
    // For example, a 480 × 320 view gives a factor of 4 and a 1920 × 1280 picture.
    float factor = 1920 / std::max(s.width, s.height);
    gfx::Size size(static_cast<int>(factor * s.width + 0.5f),
                   static_cast<int>(factor * s.height + 0.5f));
    gfx::Context context(size, 1, false);
    if (!context.isValid()) return nullptr;
    // Scaling the context lets the view render in its own coordinates.
    context.scaleBy(factor, factor);
    ui::renderInContext(*view, context);
    return context.makeImage();
}

gfx::ImagePtr general_deal_fun::get_img_by_key(const std::string& key) {
    // withEitherEnding tries the key first, then the key with its "jpg" or "png" ending swapped.
    return picture_tools::withEitherEnding(key, keyLookup);
}

}  // namespace zorvan
