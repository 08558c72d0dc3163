/*
 * Builds the two-button switch over a background image and reports each tap to a weakly held
 * delegate. create sets the frame before init_view, because the buttons' vertical position comes
 * from the bounds. showSide swaps the buttons' normal and highlighted images so the chosen side
 * looks selected.
 */
#include "sections/chat/GRMessageSwitch.h"

#include "kit/create_active_factory.h"
#include "ui/button.h"

namespace zorvan {

std::shared_ptr<GRMessageSwitch> GRMessageSwitch::create(const gfx::Rect& frame) {
    auto view = fnd::make<GRMessageSwitch>();
    view->setFrame(frame);
    view->init_view();
    return view;
}

void GRMessageSwitch::init_view() {
    setUserInteractionEnabled(true);
    setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    // The u(60)-tall buttons are centred vertically: in a u(88) bar, y is (u(88)−u(60))/2.
    const float y = (bounds().height() - design_units(60)) / 2;
    auto make = [&](float x, int tag, void (GRMessageSwitch::*action)()) {
        auto button = fnd::make<ui::Button>();
        button->setFrame({design_units(x), y, design_units(140), design_units(60)});
        button->setTag(tag);
        button->addTarget(self<GRMessageSwitch>(), action, ui::ControlEvent::TouchUpInside);
        addSubview(button);
        return button;
    };
    left_ = make(180, kLeftTag, &GRMessageSwitch::switch_left);
    right_ = make(320, kRightTag, &GRMessageSwitch::switch_right);
    // The switch starts with the messages side selected, without telling the delegate.
    showSide(true);
}

void GRMessageSwitch::showSide(bool left) {
    auto set = [](ui::Button& b, const char* normal, const char* over) {
        b.setImage_forState(gfx::Image::named(normal), ui::ControlState::Normal);
        b.setImage_forState(gfx::Image::named(over), ui::ControlState::Highlighted);
    };
    if (left) {
        set(*left_, "msgSelect.png", "msgSelectHover.png");
        set(*right_, "friendNoSelect.png", "friendNoSelectHover.png");
    } else {
        set(*left_, "msgNoSelect.png", "msgNoSelectHover.png");
        set(*right_, "friendSelect.png", "friendSelectHover.png");
    }
}

void GRMessageSwitch::switch_left() {
    // The images change first, then the delegate is told.
    showSide(true);
    fnd::withDelegate(delegate_, [](GRMessageSwitchDelegate& d) { d.GRMessageSwitchLeft(true); });
}

void GRMessageSwitch::switch_right() {
    showSide(false);
    fnd::withDelegate(delegate_, [](GRMessageSwitchDelegate& d) { d.GRMessageSwitchLeft(false); });
}

}  // namespace zorvan
