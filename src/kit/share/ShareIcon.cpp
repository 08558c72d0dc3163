#include "kit/share/ShareIcon.h"

#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

void ShareIcon::initWithFrame_target_action(const gfx::Rect& frame,
                                            std::weak_ptr<fnd::Object> target, Action action) {
    setFrame(frame);
    const float icon = create_active_factory::fit_width_to_bound(kIconUnits);
    const float gap = create_active_factory::fit_width_to_bound(20);
    const float width = frame.width();
    iconImgView_ = std::make_shared<ui::ImageView>(gfx::Rect((width - icon) / 2, 0, icon, icon));
    addSubview(iconImgView_);
    titleLabel_ = std::make_shared<ui::Label>(
        gfx::Rect(0, icon + gap, width, std::max(0.0f, frame.height() - icon - gap)));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setTextColor(gfx::Color::white(102.0f / 255));
    titleLabel_->setFont(gfx::Font::systemFont(create_active_factory::fit_width_to_bound(24)));
    titleLabel_->setBackgroundColor(gfx::Color::clearColor());
    addSubview(titleLabel_);

    tap_ = fnd::make<ui::TapGestureRecognizer>();
    if (action) {
        tap_->addTarget(std::move(target), [action = std::move(action)](ui::GestureRecognizer& g) {
            if (auto* tap = dynamic_cast<ui::TapGestureRecognizer*>(&g)) action(*tap);
        });
    }
    addGestureRecognizer(tap_);
}

void ShareIcon::setIconImage(gfx::ImagePtr image) {
    iconImgView_->setImage(std::move(image));
}

void ShareIcon::setTitle(std::string title) {
    title_ = std::move(title);
    titleLabel_->setText(title_);
}

}  // namespace zorvan
