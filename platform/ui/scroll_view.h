#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "fnd/run_loop.h"
#include "gfx/geometry.h"
#include "ui/view.h"

namespace ui {

class ScrollView;
class PanGestureRecognizer;
class PinchGestureRecognizer;

// Told about scrolling and zooming. In one drag the calls come in this order:
// scrollViewWillBeginDragging, scrollViewDidScroll (for each move),
// scrollViewWillEndDragging_withVelocity_targetContentOffset,
// scrollViewDidEndDragging_willDecelerate, then, when it decelerates (a fling, a bounce back or
// paging), scrollViewWillBeginDecelerating, scrollViewDidScroll (for each step) and
// scrollViewDidEndDecelerating. An animated offset change ends with
// scrollViewDidEndScrollingAnimation.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The velocity is the content offset's, in points per millisecond; the target is where
    // the offset will come to rest, and may be changed.
    virtual void scrollViewWillEndDragging_withVelocity_targetContentOffset(ScrollView&, gfx::Point,
                                                                            gfx::Point&) {}
    virtual void scrollViewDidEndDragging_willDecelerate(ScrollView&, bool) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    // The view the pinch zooms; none (the default) turns zooming off.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming_withView(ScrollView&, View*) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming_withView_atScale(ScrollView&, View*, float) {}
    virtual std::optional<bool> scrollViewShouldScrollToTop(ScrollView&) { return std::nullopt; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
};

enum class ScrollViewIndicatorStyle { Default = 0, Black = 1, White = 2 };

// A view whose bounds origin is the content offset: dragging moves it, and on release it
// decelerates, bounces back inside the content or settles on a page, each animated on the
// clock (a VirtualClock drives it in tests). A drag follows the finger one to one, also past
// the edges while bouncing. Deceleration comes to rest where the release velocity would carry
// the content with the deceleration rate per millisecond, within the content.
class ScrollView : public View {
  public:
    static constexpr float kDecelerationRateNormal = 0.998f;
    static constexpr float kDecelerationRateFast = 0.99f;
    // Length of an animated offset change and of a page settling.
    static constexpr double kScrollAnimationDuration = 0.3;

    ScrollView();
    explicit ScrollView(const gfx::Rect& frame);
    ~ScrollView() override;

    const std::weak_ptr<ScrollViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The content offset is the bounds origin. Setting it does not stop a running
    // deceleration; setContentOffset_animated does (with animated false too).
    gfx::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(gfx::Point offset);
    // The completion runs at the end (finished) or when the change is cut short.
    void setContentOffset_animated(gfx::Point offset, bool animated,
                                   std::function<void(bool finished)> completion = {});
    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size size);
    const gfx::EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const gfx::EdgeInsets& inset) { contentInset_ = inset; }
    const gfx::EdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const gfx::EdgeInsets& insets) { indicatorInsets_ = insets; }
    // The offsets the content rests between (insets included).
    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;
    void scrollRectToVisible_animated(const gfx::Rect& rect, bool animated);

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
    float decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(float rate);
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool cancels);

    // Indicators are properties only; they are not drawn.
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
    ScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollViewIndicatorStyle style) { indicatorStyle_ = style; }
    void flashScrollIndicators() { ++indicatorFlashes_; }
    int indicatorFlashCount() const { return indicatorFlashes_; }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Zooming scales the delegate's zooming view by a transform; the content size follows
    // its frame. A pinch zooms when the maximum scale is above the minimum.
    float minimumZoomScale() const { return minimumZoom_; }
    void setMinimumZoomScale(float scale);
    float maximumZoomScale() const { return maximumZoom_; }
    void setMaximumZoomScale(float scale);
    float zoomScale() const { return zoomScale_; }
    void setZoomScale(float scale) { setZoomScale_animated(scale, false); }
    void setZoomScale_animated(float scale, bool animated);
    // Zooms so the rectangle (in the zooming view's coordinates) fills the bounds.
    void zoomToRect_animated(const gfx::Rect& rect, bool animated);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
    bool isZooming() const { return zooming_; }
    bool isZoomBouncing() const { return false; }

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const;
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const;

    // What a tap on the status bar does: asks the delegate, then scrolls to the top animated
    // and tells it. False when the scroll view does not scroll to the top.
    bool scrollToTopFromStatusBar();

    void setBounds(const gfx::Rect& bounds) override;

  protected:
    // After every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange(gfx::Point oldOffset);

  private:
    class Pan;
    class Helper;
    friend class Pan;
    friend class Helper;

    void setUp();
    void notifyDidScroll();
    void panChanged();
    void pinchChanged();
    void touchDown();
    void touchUp();
    std::shared_ptr<View> zoomingView();
    bool panShouldBegin(gfx::Point translation) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    gfx::Point clampOffset(gfx::Point offset) const;
    gfx::Point pagedTarget(gfx::Point offset, gfx::Point velocity) const;
    void endDrag(gfx::Point velocity);
    // One animation of the offset at a time: a deceleration or an animated change.
    enum class Motion { None, Decelerating, Animating };
    void startMotion(Motion kind, gfx::Point target, double duration,
                     std::function<void(bool)> completion);
    // Each step of a motion is run by a timer that holds the view weakly.
    void scheduleMotionStep(double when);
    void stepMotion();
    void stopMotion();
    void applyZoom(float scale, std::optional<gfx::Point> anchorInBounds);

    std::weak_ptr<ScrollViewDelegate> delegate_;
    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    gfx::EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    float decelerationRate_ = kDecelerationRateNormal;
    bool scrollsToTop_ = true;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    ScrollViewIndicatorStyle indicatorStyle_ = ScrollViewIndicatorStyle::Default;
    int indicatorFlashes_ = 0;

    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    gfx::Point dragStartOffset_;
    int lockedAxis_ = 0;  // directional lock: 0 none yet, 1 horizontal, 2 vertical

    Motion motion_ = Motion::None;
    gfx::Point motionFrom_;
    gfx::Point motionTo_;
    double motionStart_ = 0;
    double motionDuration_ = 0;
    fnd::RunLoop::TimerId motionTimer_ = 0;
    std::uint64_t motionSerial_ = 0;
    std::function<void(bool)> motionCompletion_;

    float minimumZoom_ = 1;
    float maximumZoom_ = 1;
    float zoomScale_ = 1;
    float zoomStartScale_ = 1;
    bool bouncesZoom_ = true;
    bool zooming_ = false;

    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    std::shared_ptr<Helper> helper_;
};

}  // namespace ui
