/*
 * Keeps the view tree and its geometry: each view owns its subviews and a layer holding the model
 * frame, bounds, position and transform, while superview_ is a raw back pointer. Insertion and
 * removal run will/did callbacks around the change, window callbacks only when the window actually
 * changes, and ask the old and new parents for layout. A size change resizes subviews by their
 * autoresizing masks at once, while setNeedsLayout defers layoutSubviews to one pass per main-loop
 * turn over all windows. Coordinates are converted by composing per-level transforms up to the
 * root, which hit testing also relies on.
 */
#include "ui/view.h"

#include <algorithm>
#include <typeinfo>

#include "fnd/run_loop.h"
#include "fnd/thread_check.h"
#include "ui/gesture_recognizer.h"
#include "ui/view_animation_block.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace ui {

namespace {

// One layout pass over the windows per turn of the main loop, however many views asked.
void scheduleLayoutPass() {
    // Never destroyed: views held by other statics may still ask for a layout at exit.
    static auto* pending = new std::weak_ptr<int>();
    // The weak pointer stays unexpired while the posted task holds the token, so further requests
    // post nothing more.
    if (!pending->expired()) return;
    auto token = std::make_shared<int>(0);
    *pending = token;
    // The pass walks every window, not only the one that asked; views with no pending layout only
    // recurse.
    fnd::RunLoop::main().post([token] {
        for (const auto& window : Window::allWindows())
            window->layoutIfNeeded();
    });
}

gfx::AffineTransform boundsToSuper(const gfx::Rect& b, gfx::Point position,
                                   const gfx::AffineTransform& t) {
    // Moves the bounds centre to the origin so the transform applies about the centre, then places
    // that centre at position. Example: bounds (0,0,100,50) with position (60,40) and no transform
    // maps (0,0) to (-50,-25), then to (10,15).
    auto toAnchor = gfx::AffineTransform::makeTranslation(-(b.origin.x + b.size.width / 2),
                                                          -(b.origin.y + b.size.height / 2));
    if (t.isIdentity())
        return toAnchor.concat(gfx::AffineTransform::makeTranslation(position.x, position.y));
    return toAnchor.concat(t).concat(gfx::AffineTransform::makeTranslation(position.x, position.y));
}

// Moves one axis of a frame for a change of the superview's length, sharing the change among
// the flexible parts in proportion to their lengths (equally when those are all zero).
void resizeAxis(float oldTotal, float newTotal, float& origin, float& length, bool flexLead,
                bool flexSize, bool flexTrail) {
    float delta = newTotal - oldTotal;
    int count = int(flexLead) + int(flexSize) + int(flexTrail);
    // With no flexible part the frame keeps its place, and the trailing margin absorbs the whole
    // change.
    if (delta == 0 || count == 0) return;
    float lead = origin;
    // The trailing margin is only used as a weight; it is never written, so it is whatever the new
    // total leaves after origin and length.
    float trail = oldTotal - origin - length;
    float sum = (flexLead ? lead : 0) + (flexSize ? length : 0) + (flexTrail ? trail : 0);
    auto share = [&](bool flex, float part) -> float {
        if (!flex) return 0;
        // Example: old 100, new 200, origin 10, length 50, flexible lead and trail: trail 40, sum
        // 50, lead gets 100*10/50 = 20, so origin becomes 30 and the new trail is 120. When all
        // flexible parts are zero each gets delta/count.
        return sum > 0 ? delta * part / sum : delta / float(count);
    };
    float dLead = share(flexLead, lead);
    float dSize = share(flexSize, length);
    origin += dLead;
    // A shrink larger than the length clamps the length at zero instead of going negative.
    length = std::max(0.0f, length + dSize);
}

}  // namespace

View::View() : layer_(std::make_shared<Layer>()) {
    layer_->view_ = this;
}

View::View(const gfx::Rect& frame) : View() {
    layer_->setFrame(frame);
}

View::~View() {
    // Back pointers are cleared because recognisers and subviews may still be held elsewhere after
    // this view is gone.
    for (auto& recognizer : recognizers_)
        recognizer->view_ = nullptr;
    for (auto& view : subviews_) {
        view->superview_ = nullptr;
        // A controller keeping itself while shown here can no longer be closed.
        if (view->viewController_) view->viewController_->letGoOfItself();
    }
    layer_->view_ = nullptr;
}

void View::setFrame(const gfx::Rect& frame) {
    FND_ASSERT_MAIN_THREAD();
    // Only a change of bounds size resizes subviews and asks for layout; moving the frame alone
    // does neither.
    gfx::Size old = bounds().size;
    layer_->setFrame(frame);
    if (bounds().size != old) {
        // The subviews get the old size; they read the new one from this view's bounds.
        resizeSubviews(old);
        setNeedsLayout();
    }
}

void View::setBounds(const gfx::Rect& bounds) {
    FND_ASSERT_MAIN_THREAD();
    gfx::Size old = this->bounds().size;
    layer_->setBounds(bounds);
    if (this->bounds().size != old) {
        resizeSubviews(old);
        setNeedsLayout();
    }
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Checks this view before its subviews, so the depth-first search returns the nearest match,
    // including itself.
    if (tag_ == tag) return std::static_pointer_cast<View>(weak_from_this().lock());
    for (const auto& view : subviews_)
        if (auto found = view->viewWithTag(tag)) return found;
    return nullptr;
}

std::shared_ptr<View> View::superview() const {
    if (!superview_) return nullptr;
    return std::static_pointer_cast<View>(superview_->weak_from_this().lock());
}

Window* View::window() const {
    const View* view = this;
    while (view->superview_)
        view = view->superview_;
    // nullptr when the root of the tree is not a Window.
    return dynamic_cast<Window*>(const_cast<View*>(view));
}

std::ptrdiff_t View::indexOf(const View* view) const {
    for (std::size_t i = 0; i < subviews_.size(); ++i)
        if (subviews_[i].get() == view) return std::ptrdiff_t(i);
    return -1;
}

bool View::isDescendantOfView(const View* view) const {
    if (!view) return false;
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

void View::addSubview(std::shared_ptr<View> view) {
    insertAt(std::move(view), subviews_.size());
}

void View::insertSubview_atIndex(std::shared_ptr<View> view, std::size_t index) {
    insertAt(std::move(view), index);
}

void View::insertSubview_aboveSubview(std::shared_ptr<View> view, const View* sibling) {
    std::ptrdiff_t i = indexOf(sibling);
    insertAt(std::move(view), i < 0 ? subviews_.size() : std::size_t(i + 1));
}

void View::insertSubview_belowSubview(std::shared_ptr<View> view, const View* sibling) {
    std::ptrdiff_t i = indexOf(sibling);
    insertAt(std::move(view), i < 0 ? subviews_.size() : std::size_t(i));
}

void View::insertAt(std::shared_ptr<View> view, std::size_t index) {
    FND_ASSERT_MAIN_THREAD();
    // isDescendantOfView also matches this view itself, so adding a view to itself or to one of
    // its descendants is ignored.
    if (!view || isDescendantOfView(view.get())) return;
    // What this view holds changed: where it clips, nothing outside its frame.
    layer_->markChangedAround(true);
    if (view->superview_ == this) {
        std::size_t from = std::size_t(indexOf(view.get()));
        subviews_.erase(subviews_.begin() + std::ptrdiff_t(from));
        // Erasing first shifts later items down. Example: [A,B,C], moving A to index 2 erases to
        // [B,C], index becomes 1, giving [B,A,C]; index 3 gives [B,C,A].
        if (index > from) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), std::move(view));
        // A reorder within the same parent fires no move callbacks and asks for no layout.
        return;
    }
    // Both windows are read before any change so window callbacks go to the whole moved subtree
    // only when they differ.
    Window* oldWindow = view->window();
    Window* newWindow = window();
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->sendWillMoveToWindow(newWindow);
    if (View* old = view->superview_) {
        // The old parent is told before the view leaves its list and is asked to lay out what
        // remains.
        old->willRemoveSubview(view.get());
        std::ptrdiff_t i = old->indexOf(view.get());
        if (i >= 0) old->subviews_.erase(old->subviews_.begin() + i);
        old->setNeedsLayout();
    }
    view->superview_ = this;
    index = std::min(index, subviews_.size());
    View* added = view.get();
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), std::move(view));
    // Did-callbacks run after insertion, so handlers see the view in its new superview and window.
    if (oldWindow != newWindow) added->sendDidMoveToWindow();
    added->didMoveToSuperview();
    didAddSubview(added);
    setNeedsLayout();
}

void View::removeFromSuperview() {
    FND_ASSERT_MAIN_THREAD();
    View* parent = superview_;
    if (!parent) return;
    layer_->markChanged();
    // Keeps the view alive: erasing it from the parent may drop its last owner while this method
    // still runs.
    auto keep = weak_from_this().lock();
    // Read before detaching; afterwards window() would only reach this view's own root.
    Window* oldWindow = window();
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow) sendWillMoveToWindow(nullptr);
    std::ptrdiff_t i = parent->indexOf(this);
    if (i >= 0) parent->subviews_.erase(parent->subviews_.begin() + i);
    superview_ = nullptr;
    // Runs after the view is detached, so no animation of the subtree survives the move.
    removeAnimationsInTree();
    if (oldWindow) {
        // Asks a first responder inside the removed subtree to resign, unforced, before it is told
        // it left the window.
        endEditing(false);
        sendDidMoveToWindow();
    }
    didMoveToSuperview();
    parent->setNeedsLayout();
}

void View::bringSubviewToFront(const View* view) {
    FND_ASSERT_MAIN_THREAD();
    std::ptrdiff_t i = indexOf(view);
    if (i < 0) return;
    // Example: [A,B,C,D] with B at 1 becomes [A,C,D,B]; the relative order of the others is kept.
    std::rotate(subviews_.begin() + i, subviews_.begin() + i + 1, subviews_.end());
    layer_->markChangedAround(true);
}

void View::sendSubviewToBack(const View* view) {
    FND_ASSERT_MAIN_THREAD();
    std::ptrdiff_t i = indexOf(view);
    if (i < 0) return;
    // Example: [A,B,C,D] with C at 2 becomes [C,A,B,D].
    std::rotate(subviews_.begin(), subviews_.begin() + i, subviews_.begin() + i + 1);
    layer_->markChangedAround(true);
}

void View::exchangeSubviewAtIndex_withSubviewAtIndex(std::size_t a, std::size_t b) {
    // Either index out of range makes this a no-op, with no redraw mark.
    if (a >= subviews_.size() || b >= subviews_.size()) return;
    std::swap(subviews_[a], subviews_[b]);
    layer_->markChangedAround(true);
}

void View::sendWillMoveToWindow(Window* newWindow) {
    willMoveToWindow(newWindow);
    // Iterates a copy because a callback may add or remove subviews during the walk.
    auto subviews = subviews_;
    for (const auto& view : subviews)
        view->sendWillMoveToWindow(newWindow);
}

void View::sendDidMoveToWindow() {
    didMoveToWindow();
    auto subviews = subviews_;
    for (const auto& view : subviews)
        view->sendDidMoveToWindow();
}

void View::removeAnimationsInTree() {
    layer_->removeAllAnimations();
    auto subviews = subviews_;
    for (const auto& view : subviews)
        view->removeAnimationsInTree();
}

gfx::Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->tint_) return *v->tint_;
    return gfx::Color::rgb255(0, 122, 255);
}

void View::setNeedsLayout() {
    FND_ASSERT_MAIN_THREAD();
    // Only marks this view; layoutIfNeeded later runs its layoutSubviews once, however many times
    // this was called.
    needsLayout_ = true;
    scheduleLayoutPass();
    // Layout moves what the view holds: a clipping view shows that within its frame.
    layer_->markChangedAround(true);
}

void View::layoutIfNeeded() {
    FND_ASSERT_MAIN_THREAD();
    // Holds the view so its own layout, or its controller's, cannot destroy it mid-pass.
    auto keep = weak_from_this().lock();
    if (needsLayout_) {
        // Cleared before layoutSubviews, so a setNeedsLayout raised during layout sets the flag
        // again and schedules another pass instead of being lost.
        needsLayout_ = false;
        if (viewController_) viewController_->viewWillLayoutSubviews();
        layoutSubviews();
        if (viewController_) viewController_->viewDidLayoutSubviews();
    }
    // Subviews are laid out after their parent, on a copy, so views added by the parent's layout
    // are left to the next pass.
    auto subviews = subviews_;
    for (const auto& view : subviews)
        view->layoutIfNeeded();
}

void View::layoutSubviews() {}

gfx::Size View::sizeThatFits(gfx::Size) const {
    return bounds().size;
}

void View::sizeToFit() {
    gfx::Rect f = frame();
    // Keeps the origin; the base sizeThatFits returns the current size, so a plain View does not
    // change.
    setFrame({f.origin, sizeThatFits(f.size)});
}

void View::resizeSubviews(gfx::Size oldSize) {
    if (!autoresizesSubviews_) return;
    auto subviews = subviews_;
    for (const auto& view : subviews)
        view->resizeWithOldSuperviewSize(oldSize);
}

void View::resizeWithOldSuperviewSize(gfx::Size oldSize) {
    using M = AutoresizingMask;
    M m = autoresizingMask_;
    // A view without a superview has no new size to follow.
    if (!any(m) || !superview_) return;
    gfx::Size newSize = superview_->bounds().size;
    gfx::Rect f = frame();
    resizeAxis(oldSize.width, newSize.width, f.origin.x, f.size.width,
               has(m, M::FlexibleLeftMargin), has(m, M::FlexibleWidth),
               has(m, M::FlexibleRightMargin));
    resizeAxis(oldSize.height, newSize.height, f.origin.y, f.size.height,
               has(m, M::FlexibleTopMargin), has(m, M::FlexibleHeight),
               has(m, M::FlexibleBottomMargin));
    setFrame(f);
}

gfx::AffineTransform View::transformToSuperview(bool presentation) const {
    if (presentation) {
        Layer::Presentation p = layer_->presentation();
        return boundsToSuper(p.bounds, p.position, p.transform);
    }
    // Model values, so geometry set inside an animation counts at once.
    return boundsToSuper(layer_->bounds(), layer_->position(), layer_->affineTransform());
}

gfx::AffineTransform View::transformToRoot(const View** root) const {
    gfx::AffineTransform m;
    const View* v = this;
    while (v->superview_) {
        // Composes each level's transform outward from this view; the root's own transform is not
        // applied, so the result is in the root's bounds coordinates.
        m = m.concat(v->transformToSuperview());
        v = v->superview_;
    }
    if (root) *root = v;
    return m;
}

gfx::Point View::convertPoint_toView(gfx::Point point, const View* view) const {
    gfx::Point inRoot = transformToRoot(nullptr).apply(point);
    if (!view) return inRoot;
    // Both views are brought to the shared root, then undone through the target's inverse
    // transform.
    return view->transformToRoot(nullptr).inverted().apply(inRoot);
}

gfx::Point View::convertPoint_fromView(gfx::Point point, const View* view) const {
    gfx::Point inRoot = view ? view->transformToRoot(nullptr).apply(point) : point;
    return transformToRoot(nullptr).inverted().apply(inRoot);
}

gfx::Rect View::convertRect_toView(const gfx::Rect& rect, const View* view) const {
    gfx::Rect inRoot = transformToRoot(nullptr).apply(rect);
    if (!view) return inRoot;
    return view->transformToRoot(nullptr).inverted().apply(inRoot);
}

gfx::Rect View::convertRect_fromView(const gfx::Rect& rect, const View* view) const {
    gfx::Rect inRoot = view ? view->transformToRoot(nullptr).apply(rect) : rect;
    return transformToRoot(nullptr).inverted().apply(inRoot);
}

std::shared_ptr<View> View::hitTest_withEvent(gfx::Point point, const Event* event) {
    if (isHidden() || !userInteraction_ || alpha() < 0.01f) return nullptr;
    // A layer reporting isAnimatingWithoutInteraction hides this view and its whole subtree from
    // hits.
    if (layer_->isAnimatingWithoutInteraction()) return nullptr;
    // Rejecting a point outside the bounds here also rejects subviews reaching outside them.
    if (!pointInside_withEvent(point, event)) return nullptr;
    auto subviews = subviews_;
    // Reverse order visits the front-most subview first, so overlapping later siblings win.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        // The point is mapped into the subview's bounds with its model transform, not the
        // on-screen one.
        gfx::Point local = (*it)->transformToSuperview().inverted().apply(point);
        if (auto hit = (*it)->hitTest_withEvent(local, event)) return hit;
    }
    // No subview took the point, so this view is the hit.
    return std::static_pointer_cast<View>(weak_from_this().lock());
}

bool View::pointInside_withEvent(gfx::Point point, const Event*) {
    return bounds().contains(point);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    // Adding to the same view twice is a no-op; adding to another view first detaches it from the
    // previous one.
    if (!recognizer || recognizer->view_ == this) return;
    if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return;
    // Held so the recogniser survives the erase long enough to be told it was removed.
    auto keep = *it;
    recognizers_.erase(it);
    keep->view_ = nullptr;
    keep->removedFromView();
}

bool View::gestureRecognizerShouldBegin(GestureRecognizer&) {
    return true;
}

void View::animate(double duration, double delay, AnimationOption options,
                   const std::function<void()>& animations, std::function<void(bool)> completion) {
    ViewAnimationBlock::run(duration, delay, options, animations, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    ViewAnimationBlock::run(duration, 0, AnimationOption::None, animations, std::move(completion));
}

void View::setAnimationsEnabled(bool enabled) {
    ViewAnimationBlock::setAnimationsEnabled(enabled);
}

bool View::areAnimationsEnabled() {
    return ViewAnimationBlock::areAnimationsEnabled();
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    ViewAnimationBlock::performWithoutAnimation(changes);
}

void View::drawRect(gfx::Context&, const gfx::Rect&) {}

bool View::drawsWithinBounds() const {
    // True only for an exact View; subclasses get false unless they override it, since their
    // drawing is unknown here.
    return typeid(*this) == typeid(View);
}

std::shared_ptr<Responder> View::nextResponder() const {
    // The controller of a root view comes before the superview in the responder chain.
    if (viewController_)
        return std::static_pointer_cast<Responder>(viewController_->weak_from_this().lock());
    return superview();
}

bool View::endEditing(bool force) {
    auto current = Responder::currentFirstResponder();
    auto* view = dynamic_cast<View*>(current.get());
    // Nothing to resign inside this view counts as success.
    if (!view || !view->isDescendantOfView(this)) return true;
    if (view->resignFirstResponder()) return true;
    if (force) view->clearFirstResponder();
    // A refused resign is forced by clearing the first responder and reported as true; unforced it
    // reports false.
    return force;
}

void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

}  // namespace ui
