/*
 * Builds a text badge whose background is a fixed left picture followed by a stretchable one. The
 * label lives inside the stretchable picture. setLableStr, which must follow
 * initWithFistPic_StretchPic_color_font because the subviews are null until then, widens that
 * picture to fit the measured text plus the left picture's width.
 */
#include "kit/GRStretchableBgLable.h"

#include "kit/GRLabelTool.h"
#include "kit/create_active_factory.h"
#include "ui/label.h"

namespace zorvan {

void GRStretchableBgLable::initWithFistPic_StretchPic_color_font(gfx::ImagePtr first,
                                                                 gfx::ImagePtr stretch,
                                                                 const gfx::Color& color,
                                                                 const gfx::Font& font) {
    setFrame({0, 0, 0, 0});
    // A null first picture gives zero size, so the first view, the stretchable view and the label
    // all start with no height.
    gfx::Size picture = first ? first->size() : gfx::Size();
    float width = design_units(picture.width), height = design_units(picture.height);

    first_ = fnd::make<ui::ImageView>(gfx::Rect(0, 0, width, height));
    first_->setImage(first);
    first_->setHidden(true);
    addSubview(first_);

    // The stretchable picture starts right where the first one ends, 30 units wide, until text
    // sizes it.
    stretch_ = fnd::make<ui::ImageView>(gfx::Rect(width, 0, 30, height));
    stretch_->setImage(std::move(stretch));
    stretch_->setHidden(true);
    addSubview(stretch_);

    label_ = fnd::make<ui::Label>(gfx::Rect(0, 0, design_units(100), height));
    label_->setBackgroundColor(gfx::Color::clearColor());
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setTextColor(color);
    label_->setFont(font);
    // The label's frame is in the stretchable picture's coordinates, so it moves with that
    // picture.
    stretch_->addSubview(label_);
}

std::shared_ptr<GRStretchableBgLable> GRStretchableBgLable::create(gfx::ImagePtr first,
                                                                   gfx::ImagePtr stretch,
                                                                   const gfx::Color& color,
                                                                   const gfx::Font& font) {
    auto view = fnd::make<GRStretchableBgLable>();
    view->initWithFistPic_StretchPic_color_font(std::move(first), std::move(stretch), color, font);
    return view;
}

void GRStretchableBgLable::setLableStr(const std::string& text) {
    if (text.empty()) {
        first_->setHidden(true);
        stretch_->setHidden(true);
        // A reused badge must not keep the previous row's words on a hidden background.
        label_->setText("");
        return;
    }
    first_->setHidden(false);
    stretch_->setHidden(false);
    label_->setText(text);
    // The measured size, not the starting width of 100 design units, becomes the label's frame.
    gfx::Size size = GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {bounds().size.width, design_units(first_->frame().size.height)}, text, label_->font(), 0,
        gfx::TextAlignment::Left);
    label_->setFrame({label_->frame().origin.x, 0, size.width, size.height});
    gfx::Rect frame = stretch_->frame();
    // The stretchable picture takes the text width plus the first picture's width: a first picture
    // 20 wide and text measuring 60 make it 80 wide.
    frame.size.width = size.width + first_->frame().size.width;
    stretch_->setFrame(frame);
}

}  // namespace zorvan
