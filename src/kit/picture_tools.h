#pragma once

#include <string>

#include "gfx/geometry.h"
#include "gfx/image.h"

namespace zorvan {

// The picture steps that general_fun and general_deal_fun share: redrawing into a new bitmap
// and finding a picture stored under a name. New pictures have scale 1, so their pixel size is
// the size given. Safe on any thread.
class picture_tools {
  public:
    // The picture stretched over `at` in a new bitmap of the size; nullptr without a picture
    // or when the size cannot be drawn.
    static gfx::ImagePtr drawnInto(const gfx::ImagePtr& image, gfx::Size size, const gfx::Rect& at);
    // Redrawn with its longer side at `length`, keeping its proportions.
    static gfx::ImagePtr withLongerSide(const gfx::ImagePtr& image, float length);
    // Scaled to cover the size and centred; what overflows is cut off. nullptr for a picture
    // without area.
    static gfx::ImagePtr covering(const gfx::ImagePtr& image, gfx::Size size);

    // Documents/<folder>/<name>, or "" when the name is not a plain file name.
    static std::string storedPath(const std::string& folder, const std::string& name);
    // The picture of that file, nullptr when it is missing or does not decode.
    static gfx::ImagePtr stored(const std::string& folder, const std::string& name);
    // The name with a "jpg" ending swapped for "png" or the reverse, "" for neither.
    static std::string swappedEnding(const std::string& name);
    // What `find` gives for the name, or else for the name with the other ending.
    template <class Find>
    static auto withEitherEnding(const std::string& name, Find find) -> decltype(find(name)) {
        if (auto found = find(name)) return found;
        std::string other = swappedEnding(name);
        if (other.empty()) return {};
        return find(other);
    }
};

}  // namespace zorvan
