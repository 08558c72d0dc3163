/*
 * Three picture helpers: a bundle picture made stretchable, a copy clipped to an ellipse by
 * drawing it into a scale-1 context, and a JPEG written under Documents/Caches with a hashed name.
 * Each returns nullptr or "" on null input or failure rather than throwing.
 */
#include "kit/UIImage_Category.h"

#include <random>

#include "base/upload/uploadlib/drosk/iphone_code.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/sandbox.h"
#include "gfx/context.h"
#include "kit/pictures/dealImagePart.h"

namespace zorvan {

gfx::ImagePtr UIImage_Category::imageNamed_stretchableImageWithLeftCapWidth_topCapHeight(
    const std::string& name, float leftCapWidth, float topCapHeight) {
    auto image = dealImagePart::imageNamed(name);
    return image ? image->stretchable(leftCapWidth, topCapHeight) : nullptr;
}

gfx::ImagePtr UIImage_Category::roundCorners(const gfx::ImagePtr& image) {
    if (!image) return nullptr;
    int w = static_cast<int>(image->size().width);
    int h = static_cast<int>(image->size().height);
    gfx::Context context(gfx::Size(float(w), float(h)), 1, false);
    if (!context.isValid()) return nullptr;
    // Integer halves give the radii. For 101x60, a=50 and b=30, so the unit rect is 2.02x2 with
    // radius 1, and scaling gives a 101x60 rect with 50x30 corners: a flat edge one point long.
    // With w or h below 2 there is no clip.
    int a = w / 2, b = h / 2;
    if (a > 0 && b > 0) {
        // Corners of radius 1 in a space scaled by the half-sizes: an ellipse for even sizes.
        gfx::Path clip;
        clip.addPath(gfx::Path::roundedRect({0, 0, float(w) / a, float(h) / b}, 1),
                     gfx::AffineTransform::makeScale(float(a), float(b)));
        context.clipToPath(clip);
    }
    context.drawImage(image, gfx::Rect(0, 0, float(w), float(h)));
    return context.makeImage();
}

std::string UIImage_Category::saveToFile(const gfx::ImagePtr& image) {
    if (!image) return "";
    // One generator per thread, seeded once, so threads share no generator state.
    thread_local std::mt19937 random{std::random_device{}()};
    std::string seed =
        fnd::format("%.0f%d", fnd::Clock::nowSeconds(), static_cast<std::int32_t>(random()));
    std::string folder = fnd::Sandbox::documentsPath("Caches");
    std::string path = fnd::file::join(folder, iphone_code::md5Hex(seed) + ".jpg");
    std::string jpeg = image->encodeJPEG(1.0f);
    // The JPEG is encoded before the folder is created, so a failed encode touches nothing on
    // disk.
    if (jpeg.empty() || !fnd::file::createDirectories(folder) ||
        !fnd::file::writeAtomic(path, jpeg))
        return "";
    return path;
}

}  // namespace zorvan
