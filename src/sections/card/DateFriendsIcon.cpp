/*
 * One round head of the booked-by strip, built in initWithFrame_target_action and refilled through
 * the setters each time its page is shown. clear empties it for a slot with no person.
 */
#include "sections/card/DateFriendsIcon.h"

#include "sections/card/card_block_parts.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

DateFriendsIcon::~DateFriendsIcon() {
    if (tap_) removeGestureRecognizer(tap_.get());
}

void DateFriendsIcon::initWithFrame_target_action(const gfx::Rect& frame,
                                                  std::weak_ptr<fnd::Object> target,
                                                  Action action) {
    setFrame(frame);
    if (action) {
        tap_ = fnd::make<ui::TapGestureRecognizer>();
        tap_->addTarget(std::move(target), fnd::bindWeak(self<DateFriendsIcon>(), action));
        addGestureRecognizer(tap_);
    }
    headImgView_ = fnd::make<ui::ImageView>(card_parts::rect(0, 0, 100, 100));
    // A corner radius of half the 100-unit side makes the clipped picture a circle.
    headImgView_->layer().setCornerRadius(card_parts::units(50));
    headImgView_->setClipsToBounds(true);
    addSubview(headImgView_);
    // The 32-unit badge ends at 100 units, flush with the head's lower right corner.
    gradeIcon_ = fnd::make<ui::ImageView>(card_parts::rect(68, 68, 32, 32));
    addSubview(gradeIcon_);
    // The text reaches 10 units past each side of the head, so a text wider than the head stays
    // centred under it.
    charmLabel_ = card_parts::label(card_parts::rect(-10, 104, 120, 30), 24,
                                    gfx::Color::blackColor(), gfx::TextAlignment::Center);
    addSubview(charmLabel_);
}

void DateFriendsIcon::setHeadImage(gfx::ImagePtr image) {
    headImgView_->setImage(std::move(image));
}

void DateFriendsIcon::setCharmStr(const std::string& text) {
    charmLabel_->setText(text);
}

void DateFriendsIcon::setCreditGradeStr(const std::string& grade) {
    if (auto name = card_parts::gradePicture("HeadIconGradeV", grade))
        gradeIcon_->setImage(gfx::Image::named(*name));
}

void DateFriendsIcon::clear() {
    userId_.clear();
    headImgView_->setImage(nullptr);
    gradeIcon_->setImage(nullptr);
    charmLabel_->setText("");
    // With touches off, a tap on an emptied slot reports no one.
    setUserInteractionEnabled(false);
}

}  // namespace zorvan
