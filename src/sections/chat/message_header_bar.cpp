/*
 * Builds and updates the chat screen's top bar. init_view puts the name label and the level icon
 * into a group view centred on the bar, then adds the back and info buttons, the counter label,
 * and a strip above the bar's top edge. layoutName measures the name and stores its width. The
 * icon's x position and centreGroup both read that width, so the name must be laid out before
 * either. Button taps go to header_delegate. set_unread_num moves its label change onto the main
 * run loop when it is called from elsewhere.
 */
#include "sections/chat/message_header_bar.h"

#include <algorithm>

#include "fnd/run_loop.h"
#include "gfx/text_measurer.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/label.h"

namespace zorvan {

std::shared_ptr<message_header_bar> message_header_bar::create(const gfx::Rect& frame,
                                                               const std::string& name,
                                                               const std::string& level) {
    auto bar = fnd::make<message_header_bar>();
    // The frame must be set before init_view, because layoutName and centreGroup read bounds().
    bar->setFrame(frame);
    bar->init_view(name, level);
    return bar;
}

void message_header_bar::init_view(const std::string& name, const std::string& level) {
    setUserInteractionEnabled(true);
    setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    setImage(gfx::Image::named("chat_list_top_bar_bg.png"));

    topView_ = fnd::make<ui::View>();
    addSubview(topView_);
    nameLabel_ =
        chat_parts::label({}, 38, gfx::Color::rgb255(51, 51, 51), gfx::TextAlignment::Center);
    nameLabel_->setNumberOfLines(1);
    topView_->addSubview(nameLabel_);
    levelView_ = fnd::make<ui::ImageView>();
    topView_->addSubview(levelView_);
    layoutName(name);
    // The icon sits 10 design units to the right of the name, as a 32-unit square.
    levelView_->setFrame(
        {nameWidth_ + design_units(10), design_units(28), design_units(32), design_units(32)});
    if (!level.empty()) levelView_->setImage(gfx::Image::named("userLevel_" + level));
    // The group is the name width plus 10 for the gap and 32 for the icon when a level is given.
    // For example, a name 200 units wide gives a group 242 wide, centred on the bar's middle.
    centreGroup(!level.empty());

    // These button and counter frames are raw numbers, not passed through design_units like the
    // rest.
    auto back = create_active_factory::create_button_with_frame({-10, 0, 140, 88});
    back->setImage_forState(gfx::Image::named("message_back.png"), ui::ControlState::Normal);
    back->setImage_forState(gfx::Image::named("message_back_over.png"),
                            ui::ControlState::Highlighted);
    back->addTarget(self<message_header_bar>(), &message_header_bar::close_view,
                    ui::ControlEvent::TouchUpInside);
    addSubview(back);
    backButton_ = back;
    auto info = create_active_factory::create_button_with_frame({520, 0, 100, 88});
    info->setImage_forState(gfx::Image::named("msgSetInfoIcon.png"), ui::ControlState::Normal);
    info->setImage_forState(gfx::Image::named("msgSetInfoIconHover.png"),
                            ui::ControlState::Highlighted);
    info->addTarget(self<message_header_bar>(), &message_header_bar::check_info,
                    ui::ControlEvent::TouchUpInside);
    addSubview(info);

    // The counter starts at counterText(0), which is "消息".
    countLabel_ = create_active_factory::
        create_uilable_with_frame_with_text_with_color_with_text_color_font_align(
            {50, 20, 300, 40}, counterText(0), gfx::Color::clearColor(),
            gfx::Color::rgb255(255, 73, 120), gfx::Font::systemFont(design_units(32)),
            gfx::TextAlignment::Left);
    addSubview(countLabel_);

    const float sb = chat_parts::statusHeight();
    // The strip starts at y = -statusHeight, above the bar's own top, and has the bar's background
    // colour. It fills the status-bar area.
    auto strip = fnd::make<ui::ImageView>(gfx::Rect{0, -sb, bounds().width(), sb});
    strip->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    addSubview(strip);
}

float message_header_bar::layoutName(const std::string& name) {
    const auto font = gfx::Font::systemFont(design_units(38));
    const float screenWidth = bounds().width();
    // The text is measured against the bar's width and a 2000-high limit. Only the width is then
    // capped, and the label is centred vertically on 44 units, the middle of the 88-unit group.
    gfx::Size size = gfx::TextMeasurer::current()->sizeOf(name, font, gfx::Size{screenWidth, 2000});
    nameWidth_ = std::min(size.width, design_units(kMaxNameWidth));
    nameLabel_->setFrame({0, design_units(44) - size.height / 2, nameWidth_, size.height});
    nameLabel_->setText(name);
    return nameWidth_;
}

void message_header_bar::centreGroup(bool withIcon) {
    const float w = withIcon ? nameWidth_ + design_units(10) + design_units(32) : nameWidth_;
    topView_->setFrame({bounds().width() / 2 - w / 2, 0, w, design_units(88)});
}

void message_header_bar::set_name(const std::string& name) {
    layoutName(name);
    // The group is centred as if no icon showed, and the icon is not moved. Calling set_level
    // afterwards repositions the icon against the new width and recentres.
    centreGroup(false);
}

void message_header_bar::set_level(const std::string& level) {
    if (level.empty()) {
        centreGroup(false);
        return;
    }
    // The icon is moved again because the name width may have changed since it was placed.
    levelView_->setFrame(
        {nameWidth_ + design_units(10), design_units(28), design_units(32), design_units(32)});
    levelView_->setImage(gfx::Image::named("userLevel_" + level));
    centreGroup(true);
}

std::string message_header_bar::get_name() const {
    // A null label gives an empty string.
    return nameLabel_ ? nameLabel_->text() : std::string();
}

std::string message_header_bar::counterText(int count) {
    // For example, 0 or a negative count gives "消息", 5 gives "消息(5)", 99 gives "消息(99)", and 100
    // or more gives "消息(99+)".
    if (count >= 100) return "消息(99+)";
    if (count <= 0) return "消息";
    return "消息(" + std::to_string(count) + ")";
}

void message_header_bar::set_unread_num(int count) {
    // The text is built now, on the calling thread, and the label is bound through a weak pointer
    // rather than through the bar.
    auto apply = fnd::bindWeak(std::weak_ptr<ui::Label>(countLabel_), &ui::Label::setText,
                               counterText(count));
    // On the main loop the text is set at once; otherwise it is posted there.
    if (fnd::RunLoop::main().isCurrent())
        apply();
    else
        fnd::RunLoop::main().post(apply);
}

void message_header_bar::close_view() {
    fnd::withDelegate(header_delegate,
                      [](message_header_bar_delegate& d) { d.message_top_bar_select_back(); });
}

void message_header_bar::check_info() {
    fnd::withDelegate(header_delegate,
                      [](message_header_bar_delegate& d) { d.message_top_bar_select_right(); });
}

}  // namespace zorvan
