/*
 * Builds the network notice strip, which starts hidden. create places it full width just under the
 * top bar and status area. init_view then sets its background, a warning icon at the left, an
 * arrow at the right and the fixed message between them.
 */
#include "sections/chat/message_list_tool_view.h"

#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

std::shared_ptr<message_list_tool_view> message_list_tool_view::create() {
    auto strip = fnd::make<message_list_tool_view>();
    const float width = ui::Screen::main().bounds().width();
    // Its y equals the list table's home top, so the list screen can push the table down by
    // exactly the strip's height.
    strip->setFrame({0, design_units(88) + chat_parts::statusHeight(), width, design_units(80)});
    strip->init_view();
    return strip;
}

void message_list_tool_view::init_view() {
    setImage(gfx::Image::named("message_list_bg.png"));
    setHidden(true);
    auto alert = fnd::make<ui::ImageView>(chat_parts::units(20, 20, 40, 40));
    alert->setImage(gfx::Image::named("message_list_alert.png"));
    addSubview(alert);
    auto arrow = fnd::make<ui::ImageView>(chat_parts::units(598, 30, 12, 20));
    arrow->setImage(gfx::Image::named("message_list_right_arrow.png"));
    addSubview(arrow);
    label_ = chat_parts::label(chat_parts::units(80, 0, 512, 80), 24, gfx::Color::white(0.4f),
                               gfx::TextAlignment::Left);
    label_->setText(kText);
    addSubview(label_);
}

}  // namespace zorvan
