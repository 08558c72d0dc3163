/*
 * Builds the icon as one button covering its whole frame, tagged with the given index. The owner's
 * action is wrapped so that it receives the button itself on a touch up inside.
 */
#include "sections/lists/GRFoundAdvertiseIcon.h"

#include "ui/button.h"

namespace zorvan {

void GRFoundAdvertiseIcon::initWithFrame_target_action_tag(const gfx::Rect& frame, Action action,
                                                           int tag) {
    setFrame(frame);
    // The button's frame uses the icon's size at origin 0,0, so it covers the whole icon.
    iconBtn_ = fnd::make<ui::Button>(gfx::Rect(0, 0, frame.width(), frame.height()));
    iconBtn_->setTag(tag);
    // With no action, no handler is added and taps do nothing.
    if (action) {
        iconBtn_->addAction(
            [action = std::move(action)](ui::Control& control, const ui::Event*) {
                // The handler gets a generic Control; it is cast back so the action receives a
                // Button, and any other control is skipped.
                if (auto* button = dynamic_cast<ui::Button*>(&control)) action(*button);
            },
            ui::ControlEvent::TouchUpInside);
    }
    addSubview(iconBtn_);
}

std::shared_ptr<GRFoundAdvertiseIcon> GRFoundAdvertiseIcon::create(const gfx::Rect& frame,
                                                                   Action action, int tag) {
    auto icon = fnd::make<GRFoundAdvertiseIcon>();
    icon->initWithFrame_target_action_tag(frame, std::move(action), tag);
    return icon;
}

void GRFoundAdvertiseIcon::setIconImgNormal(gfx::ImagePtr image) {
    // Both picture setters dereference iconBtn_, so they need init to have run first.
    iconBtn_->setImage_forState(std::move(image), ui::ControlState::Normal);
}

void GRFoundAdvertiseIcon::setIconImgHighlighted(gfx::ImagePtr image) {
    iconBtn_->setImage_forState(std::move(image), ui::ControlState::Highlighted);
}

}  // namespace zorvan
