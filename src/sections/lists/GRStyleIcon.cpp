/*
 * Builds a style tag from a full-size name label under a full-size button, with a tap recogniser
 * on the whole tag. Both the recogniser and the button's touch-up-inside run the owner's action
 * with the tag's own recogniser. The button's press and release events also tint type 1 tags grey
 * and back to white. Only type 0 gets the button pictures.
 */
#include "sections/lists/GRStyleIcon.h"

#include "fnd/log.h"
#include "kit/QVUIButton.h"
#include "kit/create_active_factory.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

const gfx::Color kStylePressedGrey = gfx::Color::rgb255(245, 245, 245);

}  // namespace

void GRStyleIcon::initWithFrame_target_action_type(const gfx::Rect& frame, Action action,
                                                   int type) {
    setFrame(frame);
    action_ = std::move(action);
    type_ = type;

    tapGr_ = fnd::make<ui::TapGestureRecognizer>();
    std::weak_ptr<GRStyleIcon> weak = self<GRStyleIcon>();
    // Captures the tag weakly so the recogniser it owns does not keep it alive; a tap after the
    // tag is gone does nothing.
    tapGr_->addTarget(weak, [weak](ui::GestureRecognizer&) {
        auto icon = weak.lock();
        if (!icon) return;
        icon->setStatisticsInfo();
        // Passes tapGr_, whose view is this tag, so the owner can find the tag from the
        // recogniser.
        if (icon->action_) icon->action_(*icon->tapGr_);
    });
    addGestureRecognizer(tapGr_);

    const gfx::Rect bounds{0, 0, frame.size.width, frame.size.height};
    iconLabel_ = fnd::make<ui::Label>(bounds);
    iconLabel_->setBackgroundColor(gfx::Color::clearColor());
    iconLabel_->setTextAlignment(gfx::TextAlignment::Center);
    iconLabel_->setFont(gfx::Font::systemFont(design_units(28)));
    iconLabel_->setTextColor(gfx::Color::rgb255(255, 73, 120));
    // The label is added before the button, so the button lies on top and takes the touches.
    addSubview(iconLabel_);

    iconBtn_ = fnd::make<QVUIButton>(bounds);
    // Type 1 keeps a bare button, so only the tag's background shows the press.
    if (type_ == 0) {
        iconBtn_->setImage_forState(gfx::Image::named("FoundStyleIconNormal.png"),
                                    ui::ControlState::Normal);
        iconBtn_->setImage_forState(gfx::Image::named("FoundStyleIconHover.png"),
                                    ui::ControlState::Highlighted);
    }
    auto self = this->self<GRStyleIcon>();
    iconBtn_->addTarget(self, &GRStyleIcon::touchDown, ui::ControlEvent::TouchDown);
    iconBtn_->addTarget(self, &GRStyleIcon::touchUpInside, ui::ControlEvent::TouchUpInside);
    iconBtn_->addTarget(self, &GRStyleIcon::touchUpOutside, ui::ControlEvent::TouchUpOutside);
    addSubview(iconBtn_);
}

std::shared_ptr<GRStyleIcon> GRStyleIcon::create(const gfx::Rect& frame, Action action, int type) {
    auto icon = fnd::make<GRStyleIcon>();
    icon->initWithFrame_target_action_type(frame, std::move(action), type);
    return icon;
}

void GRStyleIcon::setStyleNameStr(const std::string& name) {
    // Stored and shown together, so the name handed on after a tap matches the one displayed.
    styleNameStr_ = name;
    iconLabel_->setText(name);
}

void GRStyleIcon::setTextColor(const gfx::Color& color) {
    iconLabel_->setTextColor(color);
}

void GRStyleIcon::setTextFont(const gfx::Font& font) {
    iconLabel_->setFont(font);
}

void GRStyleIcon::touchDown(ui::Button&) {
    fnd::log::debug("down : %@", styleNameStr_);
    // Grey only for type 1; both release handlers set it back to white.
    if (type_ == 1) setBackgroundColor(kStylePressedGrey);
}

void GRStyleIcon::touchUpInside(ui::Button&) {
    fnd::log::debug("upInside : %@", styleNameStr_);
    if (type_ == 1) setBackgroundColor(gfx::Color::whiteColor());
    // The button already made the ids the pending click.
    if (action_) action_(*tapGr_);
}

void GRStyleIcon::touchUpOutside(ui::Button&) {
    // A release outside restores the colour but runs no action.
    if (type_ == 1) setBackgroundColor(gfx::Color::whiteColor());
}

}  // namespace zorvan
