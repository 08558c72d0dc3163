#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/affine_transform.h"
#include "gfx/color.h"
#include "gfx/geometry.h"
#include "ui/animation.h"
#include "ui/flags.h"
#include "ui/layer.h"
#include "ui/responder.h"

namespace gfx {
class Context;
}

namespace ui {

class Window;
class GestureRecognizer;
class ViewController;

// How a view's content (a picture) fills its bounds; numbered as on the phone platform.
enum class ContentMode : int {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// Which margins and sides follow a change of the superview's size.
enum class AutoresizingMask : std::uint32_t {
    None = 0,
    FlexibleLeftMargin = 1u << 0,
    FlexibleWidth = 1u << 1,
    FlexibleRightMargin = 1u << 2,
    FlexibleTopMargin = 1u << 3,
    FlexibleHeight = 1u << 4,
    FlexibleBottomMargin = 1u << 5,
};
UI_FLAGS(AutoresizingMask)

// A rectangle of the screen in a tree of views. A view owns its subviews; its superview and
// window are weak back references. Geometry and appearance are the model values held by its
// layer: inside View::animate a change takes effect at once for the getters while the screen
// (presentation) moves there over clock time. Main thread only.
class View : public Responder {
  public:
    View();
    explicit View(const gfx::Rect& frame);
    ~View() override;

    // Geometry. The frame is in the superview's coordinates; the bounds are the view's own.
    gfx::Rect frame() const { return layer_->frame(); }
    virtual void setFrame(const gfx::Rect& frame);
    const gfx::Rect& bounds() const { return layer_->bounds(); }
    virtual void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const { return layer_->position(); }
    void setCenter(gfx::Point center) { layer_->setPosition(center); }
    // Applied about the centre.
    const gfx::AffineTransform& transform() const { return layer_->affineTransform(); }
    void setTransform(const gfx::AffineTransform& transform) {
        layer_->setAffineTransform(transform);
    }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The view itself when it has the tag, else the first match among its subviews, depth first.
    std::shared_ptr<View> viewWithTag(int tag);

    // The tree. Adding a view that has a superview moves it; a view never becomes its own
    // ancestor. Subviews are ordered back to front.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const;
    Window* window() const;
    void addSubview(std::shared_ptr<View> view);
    void insertSubview_atIndex(std::shared_ptr<View> view, std::size_t index);
    void insertSubview_aboveSubview(std::shared_ptr<View> view, const View* sibling);
    void insertSubview_belowSubview(std::shared_ptr<View> view, const View* sibling);
    // Also ends the animations of the view and its subviews (they report not finished).
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void exchangeSubviewAtIndex_withSubviewAtIndex(std::size_t a, std::size_t b);
    bool isDescendantOfView(const View* view) const;

    // Appearance.
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden) { layer_->setHidden(hidden); }
    float alpha() const { return layer_->opacity(); }
    void setAlpha(float alpha) { layer_->setOpacity(alpha); }
    const gfx::Color& backgroundColor() const { return layer_->backgroundColor(); }
    virtual void setBackgroundColor(const gfx::Color& color) { layer_->setBackgroundColor(color); }
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode) { contentMode_ = mode; }
    // The tint of controls: the nearest one set up the tree, else the system blue.
    gfx::Color tintColor() const;
    void setTintColor(std::optional<gfx::Color> color) { tint_ = std::move(color); }
    Layer& layer() const { return *layer_; }

    // Touches.
    bool isUserInteractionEnabled() const { return userInteraction_; }
    void setUserInteractionEnabled(bool enabled) { userInteraction_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

    // Layout. A change of size resizes the subviews by their masks at once and asks for
    // layoutSubviews, which runs on the next turn of the main loop (or layoutIfNeeded).
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();
    // Content the view draws itself changed; the screen is drawn again (ui::display).
    void setNeedsDisplay() { layer_->markChanged(); }

    // Coordinates between views; nullptr is the window (the root of the tree).
    gfx::Point convertPoint_toView(gfx::Point point, const View* view) const;
    gfx::Point convertPoint_fromView(gfx::Point point, const View* view) const;
    gfx::Rect convertRect_toView(const gfx::Rect& rect, const View* view) const;
    gfx::Rect convertRect_fromView(const gfx::Rect& rect, const View* view) const;
    // Maps this view's bounds coordinates to its superview's (model or on-screen values).
    gfx::AffineTransform transformToSuperview(bool presentation = false) const;

    // The deepest visible, interactive view under a point (in bounds coordinates): hidden
    // views, views with alpha below 0.01, views with interaction off, and points outside a
    // view's bounds (so outside its subviews too) are passed over; later subviews win.
    virtual std::shared_ptr<View> hitTest_withEvent(gfx::Point point, const Event* event);
    virtual bool pointInside_withEvent(gfx::Point point, const Event* event);

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
        return recognizers_;
    }
    // Asked before a recogniser watching a touch of this view begins; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer);

    // Animates the changes made in `animations` (see the class comment). The completion runs
    // once, at the end on the clock, with finished false when an animation was removed or
    // replaced early; with nothing to animate it runs on the next turn of the main loop.
    static void animate(double duration, double delay, AnimationOption options,
                        const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const std::function<void()>& changes);
    // The on-screen values now.
    Layer::Presentation presentation() const { return layer_->presentation(); }

    // Draws the view's own content in its bounds coordinates (after the background, before
    // the subviews); ui::render calls it.
    virtual void drawRect(gfx::Context& context, const gfx::Rect& rect);
    // Whether drawRect keeps inside the bounds, so that a translucent view's layer need be no
    // larger. Only a class that knows its own drawing says so; a plain view draws nothing.
    virtual bool drawsWithinBounds() const;
    // A rectangle of the bounds' space that drawRect paints with fully opaque pixels, so that
    // what lies below need not be drawn. Only a class that knows its own drawing names one.
    virtual std::optional<gfx::Rect> opaqueDrawingRect() const { return std::nullopt; }

    std::shared_ptr<Responder> nextResponder() const override;
    // The controller whose root view this is.
    ViewController* viewController() const { return viewController_; }
    // Makes the first responder inside this view resign (forced: without asking it).
    bool endEditing(bool force);
    // What the renderer keeps of this view's drawing between frames (ui::render); main thread.
    std::shared_ptr<void>& renderCache() { return renderCache_; }

  protected:
    virtual void layoutSubviews();
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview();
    virtual void willMoveToWindow(Window* newWindow);
    virtual void didMoveToWindow();
    virtual void didAddSubview(View* subview);
    virtual void willRemoveSubview(View* subview);

  private:
    friend class Layer;
    friend class ViewController;
    friend class Window;

    void insertAt(std::shared_ptr<View> view, std::size_t index);
    void resizeSubviews(gfx::Size oldSize);
    void resizeWithOldSuperviewSize(gfx::Size oldSize);
    void sendWillMoveToWindow(Window* newWindow);
    void sendDidMoveToWindow();
    void removeAnimationsInTree();
    gfx::AffineTransform transformToRoot(const View** root) const;
    std::ptrdiff_t indexOf(const View* view) const;

    std::shared_ptr<Layer> layer_;
    std::shared_ptr<void> renderCache_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    ViewController* viewController_ = nullptr;
    std::optional<gfx::Color> tint_;
    int tag_ = 0;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    AutoresizingMask autoresizingMask_ = AutoresizingMask::None;
    bool userInteraction_ = true;
    bool multipleTouch_ = false;
    bool exclusiveTouch_ = false;
    bool opaque_ = true;
    bool autoresizesSubviews_ = true;
    bool needsLayout_ = true;
};

}  // namespace ui
