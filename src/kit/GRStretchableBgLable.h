#pragma once

#include <memory>
#include <string>

#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/image.h"
#include "ui/image_view.h"

namespace ui {
class Label;
}

namespace zorvan {

// A label on a background of two pictures: a fixed one at the left and a stretchable one that
// widens with the text. The background hides while there is no text.
class GRStretchableBgLable : public ui::ImageView {
  public:
    GRStretchableBgLable() = default;
    // Made with a zero frame; the owner places it.
    void initWithFistPic_StretchPic_color_font(gfx::ImagePtr first, gfx::ImagePtr stretch,
                                               const gfx::Color& color, const gfx::Font& font);
    static std::shared_ptr<GRStretchableBgLable> create(gfx::ImagePtr first, gfx::ImagePtr stretch,
                                                        const gfx::Color& color,
                                                        const gfx::Font& font);

    // Empty text hides both pictures and clears the label; other text shows them and sizes the
    // label and the stretchable picture to it.
    void setLableStr(const std::string& text);

    const std::shared_ptr<ui::ImageView>& firstImageView() const { return first_; }
    const std::shared_ptr<ui::ImageView>& stretchImageView() const { return stretch_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }

  private:
    std::shared_ptr<ui::ImageView> first_;
    std::shared_ptr<ui::ImageView> stretch_;
    std::shared_ptr<ui::Label> label_;
};

}  // namespace zorvan
