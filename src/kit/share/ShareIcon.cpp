/*
 * Builds a share tile. initWithFrame_target_action lays out the centred picture and the title
 * label from the frame and attaches a tap recogniser that carries the action. setIconImage and
 * setTitle fill in the picture and the title later, so they need init to have run first.
 */
#include "kit/share/ShareIcon.h"

#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

void ShareIcon::initWithFrame_target_action(const gfx::Rect& frame,
                                            std::weak_ptr<fnd::Object> target, Action action) {
    setFrame(frame);
    iconWidth_ = create_active_factory::fit_width_to_bound(kIconUnits);
    iconHeight_ = create_active_factory::fit_width_to_bound(kIconUnits);
    const float gap = create_active_factory::fit_width_to_bound(20);
    const float width = frame.width();
    iconImgView_ = std::make_shared<ui::ImageView>(
        gfx::Rect((width - iconWidth_) / 2, 0, iconWidth_, iconHeight_));
    addSubview(iconImgView_);
    titleLabel_ = std::make_shared<ui::Label>(
        gfx::Rect(0, iconHeight_ + gap, width, std::max(0.0f, frame.height() - iconHeight_ - gap)));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setTextColor(gfx::Color::white(102.0f / 255));
    titleLabel_->setFont(gfx::Font::systemFont(create_active_factory::fit_width_to_bound(24)));
    titleLabel_->setBackgroundColor(gfx::Color::clearColor());
    addSubview(titleLabel_);

    tap_ = fnd::make<ui::TapGestureRecognizer>();
    // With no action the recogniser is still attached, but it calls nothing.
    if (action) {
        tap_->addTarget(std::move(target), [action = std::move(action)](ui::GestureRecognizer& g) {
            if (auto* tap = dynamic_cast<ui::TapGestureRecognizer*>(&g)) action(*tap);
        });
    }
    addGestureRecognizer(tap_);
}

std::string ShareIcon::hoverPictureOf(const std::string& normal) {
    const std::string word = "Normal";
    const auto at = normal.rfind(word);
    if (at == std::string::npos) return normal;
    // Only the last "Normal" is replaced: "NormalNormal.png" gives "NormalHover.png", and a name
    // without "Normal" comes back unchanged.
    return normal.substr(0, at) + "Hover" + normal.substr(at + word.size());
}

void ShareIcon::setIconImage(gfx::ImagePtr image) {
    iconImgView_->setImage(std::move(image));
}

void ShareIcon::setTitle(std::string title) {
    title_ = std::move(title);
    titleLabel_->setText(title_);
}

}  // namespace zorvan
