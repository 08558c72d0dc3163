/*
 * Builds fonts with defaults in place of an empty family name or an unusable size, reads a "-Bold"
 * suffix in named faces, and prints a font as its family, an optional weight and its size.
 */
#include "gfx/font.h"

#include <cmath>

namespace gfx {

namespace {

// NaN, infinities, zero and negative sizes become systemFontSize(), so a font's stored size is
// finite and positive.
float saneSize(float size) {
    return std::isfinite(size) && size > 0 ? size : Font::systemFontSize();
}

}  // namespace

Font::Font(std::string family, float pointSize, bool bold)
    : family_(family.empty() ? systemFamily() : std::move(family)),
      size_(saneSize(pointSize)),
      bold_(bold) {}

Font Font::systemFont(float pointSize) {
    return Font(systemFamily(), pointSize, false);
}
Font Font::boldSystemFont(float pointSize) {
    return Font(systemFamily(), pointSize, true);
}

Font Font::named(const std::string& name, float pointSize) {
    static const std::string kBold = "-Bold";
    // The name must be longer than the suffix: "Helvetica-Bold" gives family "Helvetica" in bold,
    // while "-Bold" alone stays a regular family.
    if (name.size() > kBold.size() &&
        name.compare(name.size() - kBold.size(), kBold.size(), kBold) == 0)
        return Font(name.substr(0, name.size() - kBold.size()), pointSize, true);
    return Font(name, pointSize, false);
}

const std::string& Font::systemFamily() {
    static const std::string family = "WenQuanYi Micro Hei";
    return family;
}

std::ostream& operator<<(std::ostream& os, const Font& f) {
    return os << f.family() << (f.isBold() ? " Bold " : " ") << f.pointSize();
}

}  // namespace gfx
