/*
 * Builds a grid slot from a full-size, aspect-filled picture view and a centred default head, plus
 * an optional tap recogniser. setHeadImage is the one place that switches between the two views:
 * it stores the picture, hides the default head when there is one, and enables taps only then. The
 * destructor detaches the recogniser from the view.
 */
#include "sections/mine/FollowFanIcon.h"

#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

namespace {

constexpr float kDefaultHeadWidth = 114;
constexpr float kDefaultHeadHeight = 66;

}  // namespace

FollowFanIcon::~FollowFanIcon() {
    // The recogniser is detached before the view goes away; slots built without an action have
    // none.
    if (tap_) removeGestureRecognizer(tap_.get());
}

void FollowFanIcon::initWithFrame_target_action(const gfx::Rect& frame,
                                                std::weak_ptr<fnd::Object> target, Action action) {
    setFrame(frame);
    setClipsToBounds(true);
    const gfx::Size size = frame.size;
    headImgView_ = fnd::make<ui::ImageView>(gfx::Rect{0, 0, size.width, size.height});
    // Head pictures come in any shape; they fill the square without being stretched.
    headImgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    headImgView_->setClipsToBounds(true);
    addSubview(headImgView_);
    const float width = design_units(kDefaultHeadWidth);
    const float height = design_units(kDefaultHeadHeight);
    defaultImgView_ = fnd::make<ui::ImageView>(
        gfx::Rect{(size.width - width) / 2, (size.height - height) / 2, width, height});
    defaultImgView_->setImage(gfx::Image::named("defaultHeadImg.png"));
    addSubview(defaultImgView_);
    // Without an action no recogniser is made, and the slot never reacts to taps.
    if (action) {
        tap_ = fnd::make<ui::TapGestureRecognizer>();
        tap_->addTarget(std::move(target), fnd::bindWeak(self<FollowFanIcon>(), action));
        addGestureRecognizer(tap_);
    }
    // Starts with no picture, so the default head shows and taps are off.
    setHeadImage(nullptr);
}

std::shared_ptr<FollowFanIcon> FollowFanIcon::create(const gfx::Rect& frame,
                                                     std::weak_ptr<fnd::Object> target,
                                                     Action action) {
    auto icon = fnd::make<FollowFanIcon>();
    icon->initWithFrame_target_action(frame, std::move(target), std::move(action));
    return icon;
}

void FollowFanIcon::setHeadImage(gfx::ImagePtr image) {
    headImage_ = std::move(image);
    headImgView_->setImage(headImage_);
    const bool shown = headImage_ != nullptr;
    defaultImgView_->setHidden(shown);
    setUserInteractionEnabled(shown);
}

bool FollowFanIcon::isShowDefaultImg() const {
    return !defaultImgView_->isHidden();
}

void FollowFanIcon::setIsShowDefaultImg(bool show) {
    // Only the default head's visibility changes; the picture and the tap setting stay as
    // setHeadImage left them.
    defaultImgView_->setHidden(!show);
}

}  // namespace zorvan
