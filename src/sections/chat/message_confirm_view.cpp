/*
 * A tappable banner for the chat screen. create sets the frame before init_view, because the
 * layout reads bounds(). init_view adds, in order, a left and a right background picture, a
 * centred white label, and a transparent button covering the whole view. set_unread_message shows
 * or hides the banner and writes the count text. A tap calls confirm, which hands the event to
 * conf_delegate through fnd::withDelegate.
 */
#include "sections/chat/message_confirm_view.h"

#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

std::shared_ptr<message_confirm_view> message_confirm_view::create(const gfx::Rect& frame) {
    auto banner = fnd::make<message_confirm_view>();
    banner->setFrame(frame);
    banner->init_view();
    return banner;
}

std::string message_confirm_view::bannerText(int count) {
    // For example, a count of 3 gives "您有3条待确认消息".
    return "您有" + std::to_string(count) + "条待确认消息";
}

void message_confirm_view::init_view() {
    const float w = bounds().width();
    const float h = design_units(82);
    auto left = fnd::make<ui::ImageView>(gfx::Rect{0, 0, design_units(36), h});
    left->setImage(gfx::Image::named("bgViewLeft.png"));
    addSubview(left);
    // The right picture starts where the 36-unit left picture ends and fills the rest of the
    // width.
    auto right = fnd::make<ui::ImageView>(gfx::Rect{design_units(36), 0, w - design_units(36), h});
    right->setImage(gfx::Image::named("bgViewRight.png"));
    addSubview(right);
    label_ = chat_parts::label({design_units(10), 0, design_units(300), h}, 28,
                               gfx::Color::whiteColor(), gfx::TextAlignment::Center);
    addSubview(label_);
    auto button = fnd::make<ui::Button>();
    // The button covers the full bounds and is added last, so it lies above the pictures and the
    // label and catches a touch-up anywhere on the banner.
    button->setFrame(bounds());
    button->addTarget(self<message_confirm_view>(), &message_confirm_view::confirm,
                      ui::ControlEvent::TouchUpInside);
    addSubview(button);
}

void message_confirm_view::set_unread_message(int count) {
    // Only exactly zero hides the banner; any other count shows it with that number.
    if (count == 0) {
        setHidden(true);
        return;
    }
    setHidden(false);
    label_->setText(bannerText(count));
}

void message_confirm_view::confirm() {
    fnd::withDelegate(conf_delegate, [](message_confirm_delegate& d) { d.message_confirm(); });
}

}  // namespace zorvan
