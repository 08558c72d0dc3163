/*
 * Lays out the crop screen and turns pan and pinch gestures into movement and zoom of the
 * picture's image view. create runs its init steps in a fixed order, because each step reads what
 * the previous one set: bounds, then workArea_, then imageView_. Each gesture callback applies
 * only the change since its last call. zoomScale_ keeps the running product of pinch steps. When a
 * gesture ends, limitScaleEnd settles the zoom and limitRect moves the picture back over the
 * choose frame. chooseFrame maps the overlay's rectangle into this view so the two can be
 * compared.
 */
#include "kit/pictures/GRCropView.h"

#include <algorithm>

#include "fnd/log.h"
#include "fnd/object.h"
#include "kit/create_active_factory.h"
#include "kit/pictures/GRChooseView.h"
#include "kit/pictures/dealImagePart.h"
#include "ui/pan_gesture_recognizer.h"
#include "ui/pinch_gesture_recognizer.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

// Live pinch limits, as fractions of the settled ones.
constexpr float kLiveMinFactor = 0.6f;
// With minZoom_ 1 and kMaxZoomScale 6, a live pinch may range over 0.6 to 9 before it settles back
// into 1 to 6.
constexpr float kLiveMaxFactor = 1.5f;

// Keeps the frame's centre fixed while replacing its size.
gfx::Rect aroundCentre(const gfx::Rect& frame, float width, float height) {
    return {frame.midX() - width / 2, frame.midY() - height / 2, width, height};
}

}  // namespace

std::shared_ptr<GRCropView> GRCropView::create(const gfx::Rect& frame, gfx::ImagePtr image,
                                               int shape) {
    auto view = fnd::make<GRCropView>();
    view->setFrame(frame);
    view->setBackgroundColor(gfx::Color::blackColor());
    view->image_ = std::move(image);
    view->shape_ = shape;
    // Order matters. initData needs the frame set above, initImageView needs workArea_,
    // initGesture attaches to imageView_, and the bars and overlay are added after the image view
    // so they are drawn over it.
    view->initData();
    view->initImageView();
    view->initGesture();
    view->initTopBar();
    view->initBottomBar();
    view->initChooseView();
    return view;
}

void GRCropView::initData() {
    zoomScale_ = 1;
    const auto& screen = ui::Screen::main();
    statusBar_ = screen.statusBarOverlap();
    const float bar = design_units(88);
    // The work area starts under the status bar and top bar and leaves room for the bottom bar.
    // For example, height 568, status bar 20 and a bar of 44 give y 64 and height 460.
    workArea_ = {0, statusBar_ + bar, bounds().width(), bounds().height() - statusBar_ - 2 * bar};
}

gfx::Rect GRCropView::frameWithImage_limitFrame(gfx::Size picture, const gfx::Rect& limit) {
    // An empty or missing picture yields a zero-size rectangle at the limit's centre, which avoids
    // dividing by zero.
    if (picture.width <= 0 || picture.height <= 0) return {limit.midX(), limit.midY(), 0, 0};
    const float a = picture.width / picture.height;
    // If the picture is wider than the limit in aspect, its width binds; otherwise its height
    // does. For example, a 1000 × 500 picture (a = 2) in a 320 × 460 limit gets 320 × 160, placed
    // 150 below the limit's top.
    gfx::Size size = a > limit.width() / limit.height()
                         ? gfx::Size{limit.width(), limit.width() / a}
                         : gfx::Size{limit.height() * a, limit.height()};
    return {limit.x() + (limit.width() - size.width) / 2,
            limit.y() + (limit.height() - size.height) / 2, size.width, size.height};
}

gfx::Rect GRCropView::limitMinSideOfFrame(const gfx::Rect& frame, int shape) {
    if (frame.width() <= 0 || frame.height() <= 0) return frame;
    const float a = frame.width() / frame.height();
    const float fw = design_units(480);
    const float fh = shape == 1 ? design_units(640) : fw;
    // A frame relatively wider than the choose shape covers it once its height reaches fh. With a
    // circle of side F, a 320 × 160 frame whose height is below F becomes 2F × F about the same
    // centre. A narrower frame is checked on its width instead.
    if (a > fw / fh) {
        if (frame.height() < fh) return aroundCentre(frame, a * fh, fh);
    } else if (frame.width() < fw) {
        return aroundCentre(frame, fw, fw / a);
    }
    return frame;
}

void GRCropView::initImageView() {
    gfx::Size picture = image_ ? image_->size() : gfx::Size{};
    gfx::Rect frame = limitMinSideOfFrame(frameWithImage_limitFrame(picture, workArea_), shape_);
    imageView_ = fnd::make<ui::ImageView>(frame);
    imageView_->setImage(image_);
    imageView_->setUserInteractionEnabled(true);
    addSubview(imageView_);

    const float fw = design_units(480);
    // A zero-size frame keeps minZoom_ at 1 instead of dividing by zero.
    if (frame.width() <= 0 || frame.height() <= 0) {
        minZoom_ = 1;
    } else if (shape_ == 1) {
        // minZoom_ is the scale at which the frame's binding side just equals the choose frame's
        // side. Comparing with 480/640 picks that side. A frame larger than the choose frame gets
        // a minimum below 1, so it may be pinched smaller.
        minZoom_ = frame.width() / frame.height() > 480.0f / 640.0f
                       ? design_units(640) / frame.height()
                       : fw / frame.width();
    } else {
        minZoom_ = fw / std::min(frame.width(), frame.height());
    }
}

void GRCropView::initGesture() {
    auto self = std::static_pointer_cast<GRCropView>(shared_from_this());
    auto pan = fnd::make<ui::PanGestureRecognizer>();
    pan->addTarget(self, &GRCropView::panGrAction);
    // Being the delegate lets pan and pinch run at once, since this class answers true for
    // simultaneous recognition.
    pan->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    imageView_->addGestureRecognizer(pan);
    auto pinch = fnd::make<ui::PinchGestureRecognizer>();
    pinch->addTarget(self, &GRCropView::pinchGrAction);
    pinch->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
    imageView_->addGestureRecognizer(pinch);
}

void GRCropView::initTopBar() {
    // The strip fills the area under the status bar, above the top bar.
    auto strip = fnd::make<ui::View>(gfx::Rect{0, 0, bounds().width(), statusBar_});
    strip->setBackgroundColor(gfx::Color::rgb255(250, 250, 250));
    addSubview(strip);
    fnd::log::debug("statusBarHeight : %f", statusBar_);

    const float bar = design_units(88);
    topBar_ = fnd::make<ui::ImageView>(gfx::Rect{0, statusBar_, bounds().width(), bar});
    topBar_->setImage(dealImagePart::imageNamed("CropTopBar.png"));
    topBar_->setUserInteractionEnabled(true);
    addSubview(topBar_);

    const float titleWidth = design_units(210);
    auto title =
        fnd::make<ui::Label>(gfx::Rect{(bounds().width() - titleWidth) / 2, 0, titleWidth, bar});
    title->setText("移动和缩放");
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setBackgroundColor(gfx::Color::clearColor());
    topBar_->addSubview(title);

    backButton_ = fnd::make<ui::Button>(gfx::Rect{0, 0, design_units(140), bar});
    backButton_->setImage_forState(dealImagePart::imageNamed("CropBackN.png"),
                                   ui::ControlState::Normal);
    backButton_->setImage_forState(dealImagePart::imageNamed("CropBackH.png"),
                                   ui::ControlState::Highlighted);
    auto self = std::static_pointer_cast<GRCropView>(shared_from_this());
    backButton_->addTarget(self, &GRCropView::clickBack, ui::ControlEvent::TouchUpInside);
    topBar_->addSubview(backButton_);
}

void GRCropView::initBottomBar() {
    const float bar = design_units(88);
    bottomBar_ =
        fnd::make<ui::ImageView>(gfx::Rect{0, bounds().height() - bar, bounds().width(), bar});
    bottomBar_->setImage(dealImagePart::imageNamed("CropBottomBar.png"));
    bottomBar_->setUserInteractionEnabled(true);
    addSubview(bottomBar_);

    const float buttonWidth = design_units(170);
    confirmButton_ =
        fnd::make<ui::Button>(gfx::Rect{bounds().width() - buttonWidth, 0, buttonWidth, bar});
    confirmButton_->setImage_forState(dealImagePart::imageNamed("CropSureN.png"),
                                      ui::ControlState::Normal);
    confirmButton_->setImage_forState(dealImagePart::imageNamed("CropSureH.png"),
                                      ui::ControlState::Highlighted);
    auto self = std::static_pointer_cast<GRCropView>(shared_from_this());
    confirmButton_->addTarget(self, &GRCropView::clickCrop, ui::ControlEvent::TouchUpInside);
    bottomBar_->addSubview(confirmButton_);
}

void GRCropView::initChooseView() {
    chooseView_ = GRChooseView::create(workArea_, shape_);
    addSubview(chooseView_);
}

gfx::Rect GRCropView::chooseFrame() const {
    gfx::Rect inner = chooseView_->cropChooseRect();
    // The overlay's frame is workArea_, so adding its origin turns the overlay-local rectangle
    // into this view's coordinates.
    return {workArea_.x() + inner.x(), workArea_.y() + inner.y(), inner.width(), inner.height()};
}

void GRCropView::panGrAction(ui::PanGestureRecognizer& pan) {
    gfx::Point t = pan.translationInView(this);
    gfx::Point c = imageView_->center();
    imageView_->setCenter({c.x + t.x, c.y + t.y});
    // Resetting the translation makes each callback move the picture only by the distance since
    // the previous callback.
    pan.setTranslation_inView({0, 0}, this);
    if (pan.state() == ui::GestureRecognizer::State::Ended) limitRect();
}

void GRCropView::pinchGrAction(ui::PinchGestureRecognizer& pinch) {
    const float step = pinch.scale();
    // The pinch scale is reset to 1 after each call, so step is incremental. Steps of 1.2 then 1.1
    // leave zoomScale_ at 1.32.
    zoomScale_ *= step;
    imageView_->setTransform(imageView_->transform().scaled(step, step));
    pinch.setScale(1);
    limitScaleChanged();
    if (pinch.state() == ui::GestureRecognizer::State::Ended) {
        limitScaleEnd();
        // The zoom is settled first, then the position is corrected against the settled frame.
        limitRect();
    }
}

void GRCropView::limitScaleChanged() {
    const float low = kLiveMinFactor * minZoom_, high = kLiveMaxFactor * kMaxZoomScale;
    if (zoomScale_ < low || zoomScale_ > high) {
        zoomScale_ = std::clamp(zoomScale_, low, high);
        // The transform is replaced with a pure scale equal to the clamped zoom, so the view and
        // zoomScale_ agree again.
        imageView_->setTransform(gfx::AffineTransform::makeScale(zoomScale_, zoomScale_));
    }
}

void GRCropView::limitScaleEnd() {
    // Clamps into [minZoom_, kMaxZoomScale], then animates the transform to that scale.
    if (zoomScale_ < minZoom_)
        zoomScale_ = minZoom_;
    else if (zoomScale_ > kMaxZoomScale)
        zoomScale_ = kMaxZoomScale;
    const float z = zoomScale_;
    auto image = imageView_;
    ui::View::animate(kSettleSeconds,
                      [image, z] { image->setTransform(gfx::AffineTransform::makeScale(z, z)); });
}

// Shifts the picture's origin so its edges lie outside the choose frame's, keeping the size. For
// example, with the frame at x 50 and the choose frame at x 40, x becomes 40. The right and bottom
// checks come last, so they win when the picture is smaller than the choose frame.
void GRCropView::limitRect() {
    gfx::Rect f = imageView_->frame();
    const gfx::Rect c = chooseFrame();
    float x = f.x(), y = f.y();
    if (c.x() < x) x = c.x();
    if (c.y() < y) y = c.y();
    if (c.maxX() > x + f.width()) x = c.maxX() - f.width();
    if (y + f.height() < c.maxY()) y = c.maxY() - f.height();
    // Nothing moves, so no animation is started.
    if (x == f.x() && y == f.y()) return;
    auto image = imageView_;
    const gfx::Point centre{x + f.width() / 2, y + f.height() / 2};
    ui::View::animate(kSettleSeconds, [image, centre] { image->setCenter(centre); });
}

void GRCropView::clickBack(ui::Button& sender) {
    // The delegate is weak; nothing happens once it is gone.
    if (auto delegate = delegate_.lock()) delegate->cropViewBack(sender);
}

void GRCropView::clickCrop(ui::Button& sender) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    fnd::log::debug("not null");
    fnd::log::debug("responsToSelector");
    delegate->cropViewCrop(sender);
}

}  // namespace zorvan
