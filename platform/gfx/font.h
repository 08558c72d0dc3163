#pragma once

#include <ostream>
#include <string>

namespace gfx {

// A font by family, point size and weight. The system font is the bundled CJK face
// (WenQuanYi Micro Hei) so Chinese text has real glyphs; a family that is not installed falls
// back to it when drawn.
class Font {
  public:
    Font() = default;  // the system font at systemFontSize()
    Font(std::string family, float pointSize, bool bold = false);

    static Font systemFont(float pointSize);
    static Font boldSystemFont(float pointSize);
    // A named face ("Helvetica", "Helvetica-Bold"): a "-Bold" suffix selects the bold weight.
    static Font named(const std::string& name, float pointSize);
    static const std::string& systemFamily();
    static float systemFontSize() { return 14; }

    const std::string& family() const { return family_; }
    float pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    bool isSystem() const { return family_ == systemFamily(); }
    Font withSize(float pointSize) const { return Font(family_, pointSize, bold_); }
    Font withBold(bool bold) const { return Font(family_, size_, bold); }

    bool operator==(const Font&) const = default;

  private:
    std::string family_ = systemFamily();
    float size_ = systemFontSize();
    bool bold_ = false;
};

std::ostream& operator<<(std::ostream& os, const Font& f);

}  // namespace gfx
