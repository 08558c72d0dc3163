/*
 * Redraws pictures into new bitmaps and finds pictures stored under Documents. Each scaling helper
 * computes a target rectangle and hands it to drawnInto, which owns the drawing context. The
 * lookups build a path only for a safe file name and read the file only when it exists.
 */
#include "kit/picture_tools.h"

#include <algorithm>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "gfx/context.h"

namespace zorvan {

gfx::ImagePtr picture_tools::drawnInto(const gfx::ImagePtr& image, gfx::Size size,
                                       const gfx::Rect& at) {
    if (!image) return nullptr;
    // Scale 1 makes the pixel size equal to the size given. A size that cannot make a valid
    // context gives null.
    gfx::Context context(size, 1, false);
    if (!context.isValid()) return nullptr;
    context.drawImage(image, at);
    return context.makeImage();
}

gfx::ImagePtr picture_tools::withLongerSide(const gfx::ImagePtr& image, float length) {
    if (!image) return nullptr;
    gfx::Size s = image->size();
    // Smaller pictures are enlarged the same way. Example: 400×200 with length 100 gives factor
    // 0.25 and a 100×50 result.
    float factor = length / std::max(s.width, s.height);
    gfx::Size size(s.width * factor, s.height * factor);
    return drawnInto(image, size, {0, 0, size.width, size.height});
}

gfx::ImagePtr picture_tools::covering(const gfx::ImagePtr& image, gfx::Size size) {
    if (!image || image->size().isEmpty()) return nullptr;
    gfx::Size s = image->size();
    // The larger ratio makes the picture cover both sides, and the overflow is split evenly
    // through a negative origin. Example: 200×100 into 100×100 gives factor 1, drawn 200×100 at x
    // −50.
    float factor = std::max(size.width / s.width, size.height / s.height);
    float w = s.width * factor, h = s.height * factor;
    return drawnInto(image, size, {(size.width - w) / 2, (size.height - h) / 2, w, h});
}

std::string picture_tools::storedPath(const std::string& folder, const std::string& name) {
    if (!fnd::file::isSafeName(name)) return "";
    return fnd::file::join(fnd::Sandbox::documentsPath(folder), name);
}

gfx::ImagePtr picture_tools::stored(const std::string& folder, const std::string& name) {
    std::string path = storedPath(folder, name);
    if (path.empty() || !fnd::file::exists(path)) return nullptr;
    return gfx::Image::fromFile(path);
}

std::string picture_tools::swappedEnding(const std::string& name) {
    // Only the last three letters are checked, so "photojpg" becomes "photopng" as well.
    if (fnd::str::hasSuffix(name, "jpg")) return name.substr(0, name.size() - 3) + "png";
    if (fnd::str::hasSuffix(name, "png")) return name.substr(0, name.size() - 3) + "jpg";
    return "";
}

}  // namespace zorvan
