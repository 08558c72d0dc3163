/*
 * Scrolls and zooms content by moving the view's bounds origin, which is the content offset. A Pan
 * recogniser drives dragging through panChanged and reports finger down and up, so a touch can
 * catch a decelerating view; on release endDrag projects where the speed would carry the content,
 * or picks a page, lets the delegate change the target and starts a Motion. A Motion runs as
 * run-loop timer steps every sixtieth of a second on an ease-out curve, with motionSerial_
 * detecting a delegate that stops or replaces it mid-step. A pinch recogniser, enabled only when
 * the maximum zoom exceeds the minimum, scales the delegate's zooming view about the pinch point.
 */
#include "ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "fnd/clock.h"
#include "ui/gesture_recognizer.h"
#include "ui/pan_gesture_recognizer.h"
#include "ui/pinch_gesture_recognizer.h"

namespace ui {

namespace {

// Times are in seconds; the two deceleration bounds clamp the duration endDrag works out from the
// release speed.
constexpr double kFrameInterval = 1.0 / 60;
constexpr double kBounceDuration = 0.4;
constexpr double kMinimumDeceleration = 0.3;
constexpr double kMaximumDeceleration = 3.0;
// Release speed (points per millisecond) above which paging moves on to the next page.
constexpr float kPagingFlickSpeed = 0.3f;

// Cubic ease-out: quick at first, slowing to rest; t 0.5 gives 1 - 0.125 = 0.875 of the way.
float easeOut(float t) {
    float u = 1 - t;
    return 1 - u * u * u;
}

}  // namespace

// The scroll view's pan: tells its scroll view when a finger lands and lifts, so a touch can
// catch a decelerating view and isTracking can follow the finger.
class ScrollView::Pan : public PanGestureRecognizer {
  protected:
    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override {
        PanGestureRecognizer::touchesBegan_withEvent(touches, event);
        // The owner is found through the recogniser's view, so a Pan attached to a view that is
        // not a ScrollView tells nobody.
        if (auto* owner = dynamic_cast<ScrollView*>(view())) owner->touchDown();
    }
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override {
        PanGestureRecognizer::touchesEnded_withEvent(touches, event);
        liftIfDone();
    }
    void touchesCancelled_withEvent(const TouchSet& touches, const Event* event) override {
        PanGestureRecognizer::touchesCancelled_withEvent(touches, event);
        liftIfDone();
    }
    void reset() override {
        PanGestureRecognizer::reset();
        liftIfDone();
    }

  private:
    // The owner stops tracking only once no touch remains active, so lifting one of two fingers
    // keeps tracking on; reset calls this too, so a gesture that resets without ending still
    // clears it.
    void liftIfDone() {
        if (activeTouchCount() > 0) return;
        if (auto* owner = dynamic_cast<ScrollView*>(view())) owner->touchUp();
    }
};

// Delegate of the scroll view's own recognisers (kept apart so the view's public face does not
// grow the delegate's methods).
class ScrollView::Helper : public GestureRecognizerDelegate {
  public:
    explicit Helper(ScrollView* owner) : owner_(owner) {}
    void detach() { owner_ = nullptr; }

    // After detach every recogniser is refused; recognisers other than these two get nullopt,
    // leaving the decision to the default.
    std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer& g) override {
        if (!owner_) return false;
        if (&g == owner_->pan_.get())
            return owner_->panShouldBegin(owner_->pan_->translationInView(owner_));
        if (&g == owner_->pinch_.get()) return owner_->zoomingView() != nullptr;
        return std::nullopt;
    }
    std::optional<bool> gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        GestureRecognizer& a, GestureRecognizer& b) override {
        if (!owner_) return std::nullopt;
        GestureRecognizer* pan = owner_->pan_.get();
        GestureRecognizer* pinch = owner_->pinch_.get();
        // Pan and pinch are allowed together so a two-finger pinch can also move the content.
        if ((&a == pan && &b == pinch) || (&a == pinch && &b == pan)) return true;
        return std::nullopt;
    }

  private:
    ScrollView* owner_;
};

ScrollView::ScrollView() : View() {
    setUp();
}

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) {
    setUp();
}

ScrollView::~ScrollView() {
    // The pending motion step is cancelled; detaching the helper makes any recogniser still
    // holding it refuse to begin rather than reach this view.
    if (motionTimer_) fnd::RunLoop::main().cancel(motionTimer_);
    helper_->detach();
}

void ScrollView::setUp() {
    setClipsToBounds(true);
    helper_ = std::make_shared<Helper>(this);
    pan_ = std::make_shared<Pan>();
    pan_->setDelegate(helper_);
    // The actions find the scroll view through the recogniser's view instead of capturing this.
    pan_->addAction([](GestureRecognizer& g) {
        if (auto* self = dynamic_cast<ScrollView*>(g.view())) self->panChanged();
    });
    addGestureRecognizer(pan_);
    pinch_ = std::make_shared<PinchGestureRecognizer>();
    pinch_->setDelegate(helper_);
    // Pinch starts disabled; only the zoom-scale setters enable it, and only while the maximum
    // exceeds the minimum.
    pinch_->setEnabled(false);
    pinch_->addAction([](GestureRecognizer& g) {
        if (auto* self = dynamic_cast<ScrollView*>(g.view())) self->pinchChanged();
    });
    addGestureRecognizer(pinch_);
}

const std::shared_ptr<PanGestureRecognizer>& ScrollView::panGestureRecognizer() const {
    return pan_;
}

const std::shared_ptr<PinchGestureRecognizer>& ScrollView::pinchGestureRecognizer() const {
    return pinch_;
}

// ---- Offset, size and insets -------------------------------------------------------------

void ScrollView::setBounds(const gfx::Rect& bounds) {
    gfx::Point old = this->bounds().origin;
    View::setBounds(bounds);
    // Only a change of origin counts as scrolling; a change of size alone returns without telling
    // the delegate.
    if (this->bounds().origin == old) return;
    contentOffsetDidChange(old);
    notifyDidScroll();
}

void ScrollView::contentOffsetDidChange(gfx::Point) {
    setNeedsLayout();
}

void ScrollView::notifyDidScroll() {
    // The strong reference keeps this view alive through the delegate call even if the delegate
    // releases its other owners.
    auto keep = weak_from_this().lock();
    fnd::withDelegate(delegate_, [&](ScrollViewDelegate& d) { d.scrollViewDidScroll(*this); });
}

void ScrollView::setContentOffset(gfx::Point offset) {
    setBounds({offset, bounds().size});
}

void ScrollView::setContentOffset_animated(gfx::Point offset, bool animated,
                                           std::function<void(bool)> completion) {
    auto keep = weak_from_this().lock();
    stopMotion();
    // A target within 0.01 points is set at once and the completion told true, with no steps
    // scheduled; stopMotion above has already told any earlier animation false.
    if (!animated || gfx::distance(offset, contentOffset()) < 0.01f) {
        setContentOffset(offset);
        if (completion) completion(true);
        return;
    }
    startMotion(Motion::Animating, offset, kScrollAnimationDuration, std::move(completion));
}

void ScrollView::setContentSize(gfx::Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
}

gfx::Point ScrollView::minimumContentOffset() const {
    // 0 - x rather than -x: no inset must give +0, not -0.
    return {0 - contentInset_.left, 0 - contentInset_.top};
}

gfx::Point ScrollView::maximumContentOffset() const {
    gfx::Point min = minimumContentOffset();
    gfx::Size size = bounds().size;
    // The max against the minimum pins content smaller than the view at the minimum offset; e.g.
    // content 300 high in a 480 high view with no insets gives max y = max(0, -180) = 0.
    return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

gfx::Point ScrollView::clampOffset(gfx::Point offset) const {
    gfx::Point min = minimumContentOffset();
    gfx::Point max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::scrollRectToVisible_animated(const gfx::Rect& rect, bool animated) {
    gfx::Point offset = contentOffset();
    gfx::Size size = bounds().size;
    // Each axis moves only as far as needed; for a rect wider than the view, min picks rect.minX,
    // so its leading edge is shown.
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    else if (rect.maxX() > offset.x + size.width)
        offset.x = std::min(rect.minX(), rect.maxX() - size.width);
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    else if (rect.maxY() > offset.y + size.height)
        offset.y = std::min(rect.minY(), rect.maxY() - size.height);
    offset = clampOffset(offset);
    if (offset != contentOffset()) setContentOffset_animated(offset, animated);
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

void ScrollView::setCanCancelContentTouches(bool cancels) {
    canCancelContentTouches_ = cancels;
    pan_->setCancelsTouchesInView(cancels);
}

void ScrollView::setDecelerationRate(float rate) {
    // The rate is the share of speed kept per millisecond; keeping it below 1 keeps rate / (1 -
    // rate) in endDrag finite.
    decelerationRate_ = std::clamp(rate, 0.5f, 0.9999f);
}

bool ScrollView::canScrollHorizontally() const {
    float width = contentSize_.width + contentInset_.left + contentInset_.right;
    // Insets count as content here; with bounces and the always-bounce flag set, the axis scrolls
    // even when the content fits.
    return width > bounds().size.width || (bounces_ && alwaysBounceHorizontal_);
}

bool ScrollView::canScrollVertically() const {
    float height = contentSize_.height + contentInset_.top + contentInset_.bottom;
    return height > bounds().size.height || (bounces_ && alwaysBounceVertical_);
}

bool ScrollView::scrollToTopFromStatusBar() {
    if (!scrollsToTop_ || !scrollEnabled_) return false;
    auto keep = weak_from_this().lock();
    bool should = true;
    fnd::withDelegate(delegate_, [&](ScrollViewDelegate& d) {
        // A delegate that gives no answer lets the scroll happen.
        should = d.scrollViewShouldScrollToTop(*this).value_or(true);
    });
    if (!should) return false;
    // The completion holds only a weak pointer, so the animation does not keep the view alive, and
    // the did-scroll-to-top message is skipped if the view is gone.
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(keep);
    setContentOffset_animated({contentOffset().x, minimumContentOffset().y}, true, [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        fnd::withDelegate(self->delegate_,
                          [&](ScrollViewDelegate& d) { d.scrollViewDidScrollToTop(*self); });
    });
    return true;
}

// ---- Dragging ----------------------------------------------------------------------------

void ScrollView::touchDown() {
    tracking_ = true;
    // A finger landing on a moving view catches it.
    if (motion_ == Motion::Decelerating) stopMotion();
}

void ScrollView::touchUp() {
    tracking_ = false;
}

bool ScrollView::panShouldBegin(gfx::Point t) const {
    if (!scrollEnabled_) return false;
    bool h = canScrollHorizontally();
    bool v = canScrollVertically();
    // A view that scrolls along one axis leaves a drag across it to the views around it.
    if (h && v) return true;
    // On a one-axis view a tie goes to the scrolling axis: a drag of (5, 5) begins on a
    // horizontal-only view.
    if (h) return std::fabs(t.x) >= std::fabs(t.y);
    if (v) return std::fabs(t.y) >= std::fabs(t.x);
    return false;
}

void ScrollView::panChanged() {
    auto keep = weak_from_this().lock();
    auto state = pan_->state();
    if (state == GestureRecognizer::State::Began) {
        stopMotion();
        dragging_ = true;
        dragStartOffset_ = contentOffset();
        lockedAxis_ = 0;
        fnd::withDelegate(delegate_,
                          [&](ScrollViewDelegate& d) { d.scrollViewWillBeginDragging(*this); });
    }
    if (state == GestureRecognizer::State::Began || state == GestureRecognizer::State::Changed) {
        // dragging_ is set only on Began, so Changed events for a drag that did not begin here are
        // ignored.
        if (!dragging_) return;
        gfx::Point t = pan_->translationInView(this);
        bool h = canScrollHorizontally();
        bool v = canScrollVertically();
        if (directionalLock_ && h && v) {
            // The axis is decided once per drag, by the larger component of the first translation,
            // and a tie picks vertical; 0 means undecided, 1 horizontal, 2 vertical, and the other
            // axis stays at its start offset.
            if (lockedAxis_ == 0) lockedAxis_ = std::fabs(t.x) > std::fabs(t.y) ? 1 : 2;
            h = lockedAxis_ == 1;
            v = lockedAxis_ == 2;
        }
        // The offset is the start offset less the whole translation, not a sum of steps, so errors
        // do not add up; e.g. start y 100 and the finger 30 points down gives y 70.
        gfx::Point p = dragStartOffset_;
        if (h) p.x -= t.x;
        if (v) p.y -= t.y;
        // With bounces the content follows the finger past its edges, and the release motion
        // brings it back through clampOffset.
        if (!bounces_) p = clampOffset(p);
        setContentOffset(p);
        return;
    }
    if (state == GestureRecognizer::State::Ended || state == GestureRecognizer::State::Cancelled) {
        if (!dragging_) return;
        gfx::Point v;
        // A cancelled drag ends with zero velocity, so it only settles back within range.
        if (state == GestureRecognizer::State::Ended) {
            gfx::Point finger = pan_->velocityInView(this);
            // The content moves against the finger; points per second to per millisecond.
            if (canScrollHorizontally() && lockedAxis_ != 2) v.x = -finger.x / 1000;
            if (canScrollVertically() && lockedAxis_ != 1) v.y = -finger.y / 1000;
        }
        endDrag(v);
    }
}

gfx::Point ScrollView::pagedTarget(gfx::Point offset, gfx::Point velocity) const {
    gfx::Size page = bounds().size;
    auto axis = [&](float current, float start, float speed, float pageLength,
                    float contentLength) -> float {
        if (pageLength <= 0) return current;
        // The page count rounds up with a small tolerance: content 960 wide in 320 wide pages
        // gives 3 pages, and 961 gives 4.
        int pages = std::max(1, int(std::ceil(contentLength / pageLength - 0.001f)));
        int startPage = int(std::lround(start / pageLength));
        float position = current / pageLength;
        int target;
        // A flick moves at most one page from the page the drag began on; e.g. start page 1,
        // position 1.2 and speed 0.5 give min(2, 2) = 2, while a slow release at 1.2 rounds back
        // to page 1.
        if (speed > kPagingFlickSpeed)
            target = std::min(int(std::floor(position)) + 1, startPage + 1);
        else if (speed < -kPagingFlickSpeed)
            target = std::max(int(std::ceil(position)) - 1, startPage - 1);
        else
            target = int(std::lround(position));
        target = std::clamp(target, 0, pages - 1);
        return float(target) * pageLength;
    };
    gfx::Point target = offset;
    if (canScrollHorizontally())
        target.x = axis(offset.x, dragStartOffset_.x, velocity.x, page.width, contentSize_.width);
    if (canScrollVertically())
        target.y = axis(offset.y, dragStartOffset_.y, velocity.y, page.height, contentSize_.height);
    return clampOffset(target);
}

void ScrollView::endDrag(gfx::Point velocity) {
    auto keep = weak_from_this().lock();
    gfx::Point offset = contentOffset();
    // Where the release speed carries the content: each millisecond keeps `rate` of the speed.
    float reach = decelerationRate_ / (1 - decelerationRate_);
    gfx::Point projection{velocity.x * reach, velocity.y * reach};
    gfx::Point proposed = pagingEnabled_
                              ? pagedTarget(offset, velocity)
                              : clampOffset({offset.x + projection.x, offset.y + projection.y});
    gfx::Point target = proposed;
    fnd::withDelegate(delegate_, [&](ScrollViewDelegate& d) {
        d.scrollViewWillEndDragging_withVelocity_targetContentOffset(*this, velocity, target);
    });
    // A target the delegate changed is used as given later; otherwise it is worked out again from
    // the offset then current.
    bool chosen = target != proposed;
    dragging_ = false;
    // Deceleration is reported whenever any distance remains; a release at rest inside the range
    // reports false and starts no motion.
    bool decelerate = gfx::distance(target, offset) > 0.01f;
    fnd::withDelegate(delegate_, [&](ScrollViewDelegate& d) {
        d.scrollViewDidEndDragging_willDecelerate(*this, decelerate);
    });
    // A motion already running, such as an animation the delegate started, is left alone.
    if (!decelerate || motion_ != Motion::None) return;
    // The delegate may have moved the offset or the insets meanwhile (a pull header that
    // stays open), so the resting place is worked out again unless it was chosen.
    gfx::Point from = contentOffset();
    gfx::Point to;
    if (chosen || pagingEnabled_)
        to = clampOffset(target);
    else
        to = clampOffset({from.x + projection.x, from.y + projection.y});
    double duration = kBounceDuration;
    float speed = std::hypot(velocity.x, velocity.y);
    float travel = gfx::distance(from, to);
    if (pagingEnabled_) {
        duration = kScrollAnimationDuration;
    } else if (speed > 0 && travel > 0.5f) {
        // Time for the remaining distance to fall under half a point at this rate.
        double ms = std::log(0.5 / travel) / std::log(double(decelerationRate_));
        duration = std::clamp(ms / 1000, kMinimumDeceleration, kMaximumDeceleration);
    }
    // Set before the will-begin call so the delegate sees it; a delegate that clears it, e.g.
    // through stopMotion, cancels the deceleration.
    decelerating_ = true;
    fnd::withDelegate(delegate_,
                      [&](ScrollViewDelegate& d) { d.scrollViewWillBeginDecelerating(*this); });
    if (!decelerating_) return;
    startMotion(Motion::Decelerating, to, duration, nullptr);
}

// ---- Motion on the clock -----------------------------------------------------------------

void ScrollView::startMotion(Motion kind, gfx::Point target, double duration,
                             std::function<void(bool)> completion) {
    // Any earlier motion is stopped first, so an animation it replaces gets its completion with
    // false.
    stopMotion();
    motion_ = kind;
    motionFrom_ = contentOffset();
    motionTo_ = target;
    motionStart_ = fnd::Clock::nowSeconds();
    motionDuration_ = duration;
    motionCompletion_ = std::move(completion);
    decelerating_ = kind == Motion::Decelerating;
    scheduleMotionStep(motionStart_ + kFrameInterval);
}

void ScrollView::scheduleMotionStep(double when) {
    motionTimer_ = fnd::RunLoop::main().schedule(
        when, fnd::bindWeak(weakSelf<ScrollView>(), &ScrollView::stepMotion));
}

void ScrollView::stepMotion() {
    motionTimer_ = 0;  // run by that timer, which has fired
    if (motion_ == Motion::None) return;
    double elapsed = fnd::Clock::nowSeconds() - motionStart_;
    // A tiny tolerance lets the last step finish when the clock falls a hair short of the
    // duration.
    bool done = elapsed >= motionDuration_ - 1e-9;
    float p = done ? 1.0f : easeOut(float(elapsed / motionDuration_));
    Motion kind = motion_;
    gfx::Point at{motionFrom_.x + (motionTo_.x - motionFrom_.x) * p,
                  motionFrom_.y + (motionTo_.y - motionFrom_.y) * p};
    // The final step uses the target exactly rather than the interpolated value.
    if (done) at = motionTo_;
    // The serial is bumped before the offset is set; stopMotion or startMotion inside the
    // did-scroll call bump it again, so the check below notices even a new motion of the same
    // kind.
    std::uint64_t serial = ++motionSerial_;
    setContentOffset(at);
    // The delegate may have stopped or replaced this motion while hearing of the step.
    if (motion_ != kind || serial != motionSerial_) return;
    if (!done) {
        scheduleMotionStep(fnd::Clock::nowSeconds() + kFrameInterval);
        return;
    }
    motion_ = Motion::None;
    // State is cleared and the completion moved out before the delegate runs, so a motion started
    // from the delegate or completion is not overwritten.
    auto completion = std::move(motionCompletion_);
    motionCompletion_ = nullptr;
    if (kind == Motion::Decelerating) {
        decelerating_ = false;
        fnd::withDelegate(delegate_,
                          [&](ScrollViewDelegate& d) { d.scrollViewDidEndDecelerating(*this); });
    } else {
        fnd::withDelegate(
            delegate_, [&](ScrollViewDelegate& d) { d.scrollViewDidEndScrollingAnimation(*this); });
        if (completion) completion(true);
    }
}

void ScrollView::stopMotion() {
    if (motionTimer_) fnd::RunLoop::main().cancel(motionTimer_);
    motionTimer_ = 0;
    // Bumping the serial marks any step in progress as stale.
    ++motionSerial_;
    Motion kind = motion_;
    motion_ = Motion::None;
    decelerating_ = false;
    auto completion = std::move(motionCompletion_);
    motionCompletion_ = nullptr;
    // Only an animation gets a completion, and here it is told false; a deceleration has none.
    if (kind == Motion::Animating && completion) completion(false);
}

// ---- Zooming -----------------------------------------------------------------------------

std::shared_ptr<View> ScrollView::zoomingView() {
    std::shared_ptr<View> view;
    // Asked of the delegate each time; without a delegate or an answer the view is nullptr, which
    // refuses the pinch and makes the zoom methods return early.
    fnd::withDelegate(delegate_,
                      [&](ScrollViewDelegate& d) { view = d.viewForZoomingInScrollView(*this); });
    return view;
}

void ScrollView::setMinimumZoomScale(float scale) {
    minimumZoom_ = scale;
    pinch_->setEnabled(maximumZoom_ > minimumZoom_);
}

void ScrollView::setMaximumZoomScale(float scale) {
    maximumZoom_ = scale;
    pinch_->setEnabled(maximumZoom_ > minimumZoom_);
}

void ScrollView::applyZoom(float scale, std::optional<gfx::Point> anchor) {
    auto view = zoomingView();
    if (!view) return;
    // The upper bound is at least the minimum, which keeps std::clamp's range valid when the
    // maximum is set below it.
    scale = std::clamp(scale, minimumZoom_, std::max(minimumZoom_, maximumZoom_));
    if (scale <= 0) return;
    float old = zoomScale_;
    gfx::Point offset = contentOffset();
    gfx::Size size = bounds().size;
    gfx::Point a =
        anchor.value_or(gfx::Point{offset.x + size.width / 2, offset.y + size.height / 2});
    gfx::Point origin = view->frame().origin;
    gfx::Size base = view->bounds().size;
    view->setTransform(gfx::AffineTransform::makeScale(scale, scale));
    // The transform scales about the centre, so the centre is moved to keep the frame origin in
    // place; e.g. origin (0, 0) and base 100 × 100 at scale 2 put the centre at (100, 100).
    view->setCenter({origin.x + base.width * scale / 2, origin.y + base.height * scale / 2});
    zoomScale_ = scale;
    contentSize_ = {base.width * scale, base.height * scale};
    // The point under the anchor stays under it.
    float ratio = old > 0 ? scale / old : 1;
    gfx::Point next{a.x * ratio - (a.x - offset.x), a.y * ratio - (a.y - offset.y)};
    setContentOffset(clampOffset(next));
    auto keep = weak_from_this().lock();
    fnd::withDelegate(delegate_, [&](ScrollViewDelegate& d) { d.scrollViewDidZoom(*this); });
}

void ScrollView::setZoomScale_animated(float scale, bool animated) {
    auto view = zoomingView();
    if (!view) return;
    if (!animated) {
        applyZoom(scale, std::nullopt);
        return;
    }
    // The completion holds the scroll view weakly and the zooming view strongly, so the view it
    // reports still exists.
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(weak_from_this().lock());
    View::animate(
        kScrollAnimationDuration, [&] { applyZoom(scale, std::nullopt); },
        [weak, view](bool) {
            auto self = weak.lock();
            if (!self) return;
            float at = self->zoomScale_;
            fnd::withDelegate(self->delegate_, [&](ScrollViewDelegate& d) {
                d.scrollViewDidEndZooming_withView_atScale(*self, view.get(), at);
            });
        });
}

void ScrollView::zoomToRect_animated(const gfx::Rect& rect, bool animated) {
    auto view = zoomingView();
    if (!view || rect.width() <= 0 || rect.height() <= 0) return;
    gfx::Size size = bounds().size;
    // The scale at which the whole rect fits on both axes; a 100 × 50 rect in a 320 × 480 view
    // gives min(3.2, 9.6) = 3.2 before clamping to the zoom range.
    float scale = std::min(size.width / rect.width(), size.height / rect.height());
    scale = std::clamp(scale, minimumZoom_, std::max(minimumZoom_, maximumZoom_));
    auto apply = [&] {
        applyZoom(scale, std::nullopt);
        gfx::Point origin = view->frame().origin;
        // rect is in the zooming view's unscaled coordinates, so its centre is scaled and moved by
        // the frame origin, then placed at the middle of the view.
        gfx::Point centre{origin.x + rect.midX() * scale, origin.y + rect.midY() * scale};
        setContentOffset(clampOffset({centre.x - size.width / 2, centre.y - size.height / 2}));
    };
    if (animated)
        View::animate(kScrollAnimationDuration, apply);
    else
        apply();
}

void ScrollView::pinchChanged() {
    auto keep = weak_from_this().lock();
    auto view = zoomingView();
    auto state = pinch_->state();
    if (state == GestureRecognizer::State::Began) {
        zooming_ = true;
        zoomStartScale_ = zoomScale_;
        fnd::withDelegate(delegate_, [&](ScrollViewDelegate& d) {
            d.scrollViewWillBeginZooming_withView(*this, view.get());
        });
    }
    if (state == GestureRecognizer::State::Began || state == GestureRecognizer::State::Changed) {
        // The scale is relative to the start of the pinch and the anchor is the pinch point, so
        // the content under the fingers stays under them.
        if (zooming_) applyZoom(zoomStartScale_ * pinch_->scale(), pinch_->locationInView(this));
        return;
    }
    // Any other state ends the pinch, and only a pinch that began here reports the end of zooming.
    if (!zooming_) return;
    zooming_ = false;
    float at = zoomScale_;
    fnd::withDelegate(delegate_, [&](ScrollViewDelegate& d) {
        d.scrollViewDidEndZooming_withView_atScale(*this, view.get(), at);
    });
}

}  // namespace ui
