/*
 * Holds a layer's model values, its sublayer tree and its running animations, and tells the
 * display which areas changed. The frame is derived from position, bounds size and transform, and
 * setting it works back to bounds and position. Every animatable setter goes through willChange.
 * That call marks the change, hands view-backed changes to the current animating block, or ends a
 * block animation of that key path. Each running animation resolves its from and to values when
 * added, is timed by a run-loop timer found again by serial, and is laid over the model values by
 * presentation. Changes stamp the display generation on the tree root and on every layer above the
 * changed one.
 */
#include "ui/layer.h"

#include <algorithm>
#include <cmath>

#include "fnd/clock.h"
#include "ui/view.h"
#include "ui/view_animation_block.h"
#include "ui/window.h"

namespace ui {

namespace {

// The frame of a transformed layer is the box around its transformed bounds, so the bounds take
// the size whose box is the frame's: a quarter turn swaps the sides, a scale divides them. A
// transform that maps every size to a box of one shape (an eighth of a turn) keeps the box's size.
gfx::Size boundsSizeInBox(gfx::Size box, const gfx::AffineTransform& t) {
    // The box around a transformed w by h is |a|w + |c|h wide and |b|w + |d|h high; solving that
    // system for w and h gives the bounds size.
    const float a = std::fabs(t.a), b = std::fabs(t.b), c = std::fabs(t.c), d = std::fabs(t.d);
    const float det = a * d - b * c;
    // A singular system, such as an eighth of a turn or a zero scale, keeps the box's size.
    if (std::fabs(det) < 1e-4f) return box;
    // E.g. scale 2 (a = d = 2, det 4) turns a 100 by 50 box into 50 by 25. A quarter turn (b = c =
    // 1, det -1) turns it into 50 by 100. Sizes no bounds can produce clamp to 0.
    return {std::max(0.0f, (d * box.width - c * box.height) / det),
            std::max(0.0f, (a * box.height - b * box.width) / det)};
}

// Reads the value at a key path from a set of layer values; transform sub-paths read from the
// decomposed transform. An unknown path gives nullopt.
std::optional<AnimationValue> readValue(const Layer::Presentation& p, const std::string& path) {
    if (path == "position") return p.position;
    if (path == "position.x") return p.position.x;
    if (path == "position.y") return p.position.y;
    if (path == "bounds") return p.bounds;
    if (path == "bounds.size") return p.bounds.size;
    if (path == "bounds.origin") return p.bounds.origin;
    if (path == "opacity") return p.opacity;
    if (path == "backgroundColor") return p.backgroundColor;
    if (path == "cornerRadius") return p.cornerRadius;
    if (path == "transform") return p.transform;
    // rfind at position 0 is a prefix test.
    if (path.rfind("transform.", 0) != 0) return std::nullopt;
    TransformParts parts = decomposeTransform(p.transform);
    if (path == "transform.rotation" || path == "transform.rotation.z") return parts.angle;
    if (path == "transform.scale" || path == "transform.scale.x") return parts.sx;
    if (path == "transform.scale.y") return parts.sy;
    if (path == "transform.translation") return gfx::Size(parts.tx, parts.ty);
    if (path == "transform.translation.x") return parts.tx;
    if (path == "transform.translation.y") return parts.ty;
    return std::nullopt;
}

// Writes a value at a key path. A value of the wrong type for the path, or an unknown path, leaves
// the values as they are.
void applyValue(Layer::Presentation& p, const std::string& path, const AnimationValue& v) {
    const float* f = std::get_if<float>(&v);
    if (path == "position") {
        if (auto* pt = std::get_if<gfx::Point>(&v)) p.position = *pt;
    } else if (path == "position.x") {
        if (f) p.position.x = *f;
    } else if (path == "position.y") {
        if (f) p.position.y = *f;
    } else if (path == "bounds") {
        if (auto* r = std::get_if<gfx::Rect>(&v)) p.bounds = *r;
    } else if (path == "bounds.size") {
        if (auto* s = std::get_if<gfx::Size>(&v)) p.bounds.size = *s;
    } else if (path == "bounds.origin") {
        if (auto* pt = std::get_if<gfx::Point>(&v)) p.bounds.origin = *pt;
    } else if (path == "opacity") {
        if (f) p.opacity = *f;
    } else if (path == "backgroundColor") {
        if (auto* c = std::get_if<gfx::Color>(&v)) p.backgroundColor = *c;
    } else if (path == "cornerRadius") {
        if (f) p.cornerRadius = *f;
    } else if (path == "transform") {
        if (auto* t = std::get_if<gfx::AffineTransform>(&v)) p.transform = *t;
    } else if (path.rfind("transform.", 0) == 0) {
        // Sub-paths change one part of the decomposed transform and recompose it, so animating
        // rotation keeps the scale and translation.
        TransformParts parts = decomposeTransform(p.transform);
        if (path == "transform.rotation" || path == "transform.rotation.z") {
            if (!f) return;
            parts.angle = *f;
        } else if (path == "transform.scale") {
            if (!f) return;
            // "transform.scale" sets both axes to the same factor.
            parts.sx = parts.sy = *f;
        } else if (path == "transform.scale.x") {
            if (!f) return;
            parts.sx = *f;
        } else if (path == "transform.scale.y") {
            if (!f) return;
            parts.sy = *f;
        } else if (path == "transform.translation") {
            // Translation takes either a Size or a Point.
            if (auto* s = std::get_if<gfx::Size>(&v)) {
                parts.tx = s->width;
                parts.ty = s->height;
            } else if (auto* pt = std::get_if<gfx::Point>(&v)) {
                parts.tx = pt->x;
                parts.ty = pt->y;
            } else {
                return;
            }
        } else if (path == "transform.translation.x") {
            if (!f) return;
            parts.tx = *f;
        } else if (path == "transform.translation.y") {
            if (!f) return;
            parts.ty = *f;
        } else {
            return;
        }
        p.transform = composeTransform(parts);
    }
}

}  // namespace

Layer::~Layer() {
    // Sublayers may outlive this layer through other owners, so their back pointers are cleared.
    for (auto& layer : sublayers_)
        layer->superlayer_ = nullptr;
    // Animations die with their layer; a block's completion still learns they did not finish.
    auto running = std::move(running_);
    // Entries already ended were reported when they ended; only live ones lower the display's
    // animation count and get didStop with false. Delegates are not told here.
    for (auto& r : running) {
        if (r.timer) fnd::RunLoop::main().cancel(r.timer);
        if (r.ended) continue;
        display::animationEnded();
        if (r.animation.didStop) r.animation.didStop(r.animation, false);
    }
}

gfx::Rect Layer::frame() const {
    // Untransformed: the stored origin with the bounds size.
    if (transform_.isIdentity()) return {frameOrigin_, bounds_.size};
    // The bounds are centred on the origin, transformed and moved to position, and the frame is
    // the box around them. E.g. 100 by 50 under a quarter turn at (200, 100) gives {175, 50, 50,
    // 100}.
    auto toSuper =
        gfx::AffineTransform::makeTranslation(-bounds_.size.width / 2, -bounds_.size.height / 2)
            .concat(transform_)
            .concat(gfx::AffineTransform::makeTranslation(position_.x, position_.y));
    return toSuper.apply(gfx::Rect({0, 0}, bounds_.size));
}

void Layer::setFrame(const gfx::Rect& frame) {
    // Standardized, so a frame with a negative size is flipped first.
    gfx::Rect f = frame.standardized();
    setBounds(
        {bounds_.origin, transform_.isIdentity() ? f.size : boundsSizeInBox(f.size, transform_)});
    // The frame's centre is the position.
    setPosition(f.center());
    // Replaces the origin just recomputed from position and size with the frame's own, so it reads
    // back as set.
    if (transform_.isIdentity()) frameOrigin_ = f.origin;
}

void Layer::setBounds(const gfx::Rect& bounds) {
    // An unchanged value returns before any marking or animation recording, as in the other
    // setters.
    if (bounds == bounds_) return;
    // Scrolling moves what a clipping view shows within its frame and nothing around it.
    const bool scrollsWithin = masksToBounds_ && view_ && bounds.size == bounds_.size;
    // When a clipping view only changes its bounds origin, marking waits until the value is stored
    // and then covers just that view's clip.
    willChange("bounds", bounds_, bounds, scrollsWithin);
    bounds_ = bounds;
    updateFrameOrigin();
    if (scrollsWithin) markChangedAround(true);
}

void Layer::setPosition(gfx::Point position) {
    if (position == position_) return;
    willChange("position", position_, position);
    position_ = position;
    updateFrameOrigin();
}

void Layer::setAffineTransform(const gfx::AffineTransform& transform) {
    if (transform == transform_) return;
    willChange("transform", transform_, transform);
    transform_ = transform;
}

void Layer::setOpacity(float opacity) {
    // Clamped before the comparison, so setting 1.5 on an opaque layer changes nothing.
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    if (opacity == opacity_) return;
    willChange("opacity", opacity_, opacity);
    opacity_ = opacity;
}

void Layer::setBackgroundColor(const gfx::Color& color) {
    if (color == backgroundColor_) return;
    // Marked afterwards by markOwnAreaChanged, which covers only the view's frame.
    willChange("backgroundColor", backgroundColor_, color, true);
    backgroundColor_ = color;
    markOwnAreaChanged();
}

Layer* Layer::treeRoot() {
    // Once a view-backed layer is reached, the climb goes by superviews to the top view's layer;
    // free layers climb by superlayer_. A tree with no view gives its top layer.
    Layer* layer = this;
    for (;;) {
        if (layer->view_) {
            View* view = layer->view_;
            while (view->superview_)
                view = view->superview_;
            return view->layer_.get();
        }
        if (!layer->superlayer_) return layer;
        layer = layer->superlayer_;
    }
}

void Layer::markChanged() {
    markChangedAround(false);
}

// Finds the nearest view above whose layer clips; self decides whether this layer's own clip
// counts. A clipping view with no superview gives null, so the whole tree is marked.
View* Layer::clippingView(bool self) {
    bool first = true;
    for (Layer* layer = this; layer;) {
        if (View* view = layer->view_) {
            if ((self || !first) && layer->masksToBounds_) return view->superview_ ? view : nullptr;
            if (!view->superview_) return nullptr;
            layer = view->superview_->layer_.get();
        } else {
            // A free layer's own clip is not followed: the view holding it is.
            layer = layer->superlayer_;
        }
        first = false;
    }
    return nullptr;
}

bool Layer::isOffScreen(const Layer* root) {
    // A tree of views whose root is no window (a cell being made): adding it marks where it
    // lands. A free layer's tree (a mask) may be drawn by the layer holding it.
    return root->view_ && !dynamic_cast<const Window*>(root->view_);
}

void Layer::markChangedAround(bool self) {
    Layer* root = treeRoot();
    // Off-screen trees, areas within a clip, and whole trees are marked differently; the
    // generation stamps follow in every case.
    if (isOffScreen(root))
        display::markChangedOffScreen();
    else if (View* clip = clippingView(self))
        display::markChangedWithin(root, clip->transformToRoot(nullptr).apply(clip->bounds()));
    else
        display::markChanged();
    noteChanged(root);
}

void Layer::markOwnAreaChanged() {
    // The background is painted within the view's bounds and nothing else moves: only its frame
    // changes on screen (a shadow would reach beyond it).
    if (!view_ || !view_->superview_ || shadowOpacity_ > 0) return markChanged();
    Layer* root = treeRoot();
    if (isOffScreen(root))
        display::markChangedOffScreen();
    else
        display::markChangedWithin(root, view_->transformToRoot(nullptr).apply(view_->bounds()));
    noteChanged(root);
}

void Layer::noteChanged(Layer* root) {
    // After this the root's treeGeneration_ and the changedGeneration_ of every layer up the chain
    // equal the current display generation.
    const std::uint64_t now = display::generation();
    root->treeGeneration_ = now;
    // Every layer above this one holds it in its tree.
    for (Layer* layer = this; layer;) {
        layer->changedGeneration_ = now;
        if (layer->view_) {
            View* above = layer->view_->superview_;
            layer = above ? above->layer_.get() : nullptr;
        } else {
            layer = layer->superlayer_;
        }
    }
}

bool Layer::isTreeAnimating() const {
    // Recurses through sublayers, the mask and subviews' layers. Entries kept as ended after
    // finishing do not count as animating.
    for (const auto& r : running_)
        if (!r.ended) return true;
    for (const auto& sub : sublayers_)
        if (sub->isTreeAnimating()) return true;
    if (mask_ && mask_->isTreeAnimating()) return true;
    if (view_)
        for (const auto& subview : view_->subviews_)
            if (subview->layer_->isTreeAnimating()) return true;
    return false;
}

void Layer::updateFrameOrigin() {
    // Position minus half the size, e.g. position (50, 30) and size 100 by 40 give (0, 10).
    frameOrigin_ = {position_.x - bounds_.size.width / 2, position_.y - bounds_.size.height / 2};
}

void Layer::willChange(const char* keyPath, const AnimationValue& from, const AnimationValue& to,
                       bool markedLater) {
    // Callers passing markedLater mark the area themselves after storing the value.
    if (!markedLater) markChanged();
    // Free layers never record or stop animations: the value simply jumps.
    if (!view_) return;  // free layers change at once
    auto* block = ViewAnimationBlock::current();
    // Inside an animating block the change goes to the block with its from and to values, and
    // running block animations are left as they are.
    if (block && block->animates()) {
        block->record(*this, keyPath, from, to);
        return;
    }
    // A change outside any animating block ends the block animation of that value.
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].blockTag && running_[i].key == keyPath) {
            stopRunning(i, false, true);
            return;
        }
    }
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    insertSublayer(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    // A null layer, or the layer itself, is ignored.
    if (!layer || layer.get() == this) return;
    auto keep = layer;
    // Removed first, so re-adding to the same parent counts the index against the shortened list;
    // the index is then clamped to its end.
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
    markChanged();
}

void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    if (!parent) return;
    // The tree it leaves changes, and so does the tree it now is.
    parent->markChanged();
    superlayer_ = nullptr;
    markChanged();
    auto& list = parent->sublayers_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == this; });
    if (it != list.end()) {
        auto keep = *it;  // the caller may hold the last other reference
        list.erase(it);
    }
}

void Layer::addAnimation(Animation animation, const std::string& key) {
    Running running;
    running.animation = std::move(animation);
    running.key = key;
    addRunning(std::move(running));
}

void Layer::addRunning(Running running) {
    // keep holds this layer alive while the callbacks of a replaced animation run.
    auto keep = weak_from_this().lock();
    const Animation& anim = running.animation;
    double now = fnd::Clock::nowSeconds();
    // A positive beginTime is an absolute clock time; otherwise the animation begins now.
    running.begin = anim.beginTime > 0 ? anim.beginTime : now;
    // With a values list, from and to are not resolved here.
    if (anim.values.empty()) {
        // from is fromValue, else the shown value, else 0. to is toValue, else from plus byValue,
        // else the model value. E.g. opacity shown at 0.3 with model 1 and neither set animates
        // 0.3 to 1.
        auto current = presentationValue(anim.keyPath);
        AnimationValue fallback = current.value_or(AnimationValue(0.0f));
        running.from = anim.fromValue.value_or(fallback);
        if (anim.toValue)
            running.to = *anim.toValue;
        else if (anim.byValue)
            running.to = addValues(running.from, *anim.byValue);
        else
            running.to = modelValue(anim.keyPath).value_or(fallback);
    }
    // An animation with the same non-empty key is stopped, not finished, and removed before the
    // new one goes in; unkeyed animations never replace each other.
    if (!running.key.empty()) {
        for (std::size_t i = 0; i < running_.size(); ++i) {
            if (running_[i].key == running.key) {
                stopRunning(i, false, true);
                break;
            }
        }
    }
    // The timer finds the entry by serial, since indices shift as entries are removed.
    running.serial = nextSerial_++;
    double active = anim.activeDuration();
    // An animation whose active duration is not finite gets no end timer and runs until removed.
    if (std::isfinite(active)) {
        std::weak_ptr<Layer> weak = std::static_pointer_cast<Layer>(keep);
        std::uint64_t serial = running.serial;
        running.timer = fnd::RunLoop::main().schedule(
            running.begin + active, fnd::bindWeak(weak, &Layer::animationEnded, serial));
    }
    if (!anim.delegate.expired()) {
        // didStart is posted to the run loop, so it runs after this call returns.
        fnd::RunLoop::main().post(
            fnd::bindWeak(anim.delegate, &AnimationDelegate::animationDidStart, anim));
    }
    running_.push_back(std::move(running));
    // Each live entry adds one to the display's animation count; stopRunning takes it away.
    display::animationBegan();
    markChanged();
}

void Layer::animationEnded(std::uint64_t serial) {
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].serial != serial) continue;
        // Cleared first, so stopRunning does not cancel a timer that has already fired.
        running_[i].timer = 0;
        // With removedOnCompletion false the entry stays, marked ended, and presentation still
        // applies it.
        stopRunning(i, true, running_[i].animation.removedOnCompletion);
        return;
    }
}

void Layer::stopRunning(std::size_t index, bool finished, bool remove) {
    auto keep = weak_from_this().lock();
    // Copied before the list changes, so the callbacks get the animation after it has been erased.
    Running stopped = running_[index];
    if (stopped.timer) fnd::RunLoop::main().cancel(stopped.timer);
    if (remove) {
        running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(index));
    } else {
        running_[index].ended = true;
        running_[index].timer = 0;
    }
    // An entry that had already ended is dropped silently: no second count decrement and no second
    // callback.
    if (stopped.ended) return;
    display::animationEnded();
    markChanged();
    // The didStop closure is called first, then the delegate.
    if (stopped.animation.didStop) stopped.animation.didStop(stopped.animation, finished);
    if (auto delegate = stopped.animation.delegate.lock())
        delegate->animationDidStop_finished(stopped.animation, finished);
}

const Animation* Layer::animationForKey(const std::string& key) const {
    // An empty key never matches, so unkeyed animations can only be removed by
    // removeAllAnimations.
    if (key.empty()) return nullptr;
    for (const auto& r : running_)
        if (r.key == key) return &r.animation;
    return nullptr;
}

void Layer::removeAnimationForKey(const std::string& key) {
    if (key.empty()) return;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].key == key) {
            stopRunning(i, false, true);
            return;
        }
    }
}

void Layer::removeAllAnimations() {
    // Serials are collected first and each is searched again, because stop callbacks may add or
    // remove entries; one already gone is skipped.
    std::vector<std::uint64_t> serials;
    for (const auto& r : running_)
        serials.push_back(r.serial);
    for (auto serial : serials) {
        for (std::size_t i = 0; i < running_.size(); ++i) {
            if (running_[i].serial == serial) {
                stopRunning(i, false, true);
                break;
            }
        }
    }
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& r : running_)
        if (!r.key.empty()) keys.push_back(r.key);
    return keys;
}

Layer::Presentation Layer::presentation() const {
    // Starts from the model values. Each running animation then writes its key path in the order
    // it was added, so a later animation on the same path wins.
    Presentation p{bounds_, position_, transform_, opacity_, backgroundColor_, cornerRadius_};
    if (running_.empty()) return p;
    double now = fnd::Clock::nowSeconds();
    for (const auto& r : running_) {
        double elapsed = now - r.begin;
        std::optional<AnimationValue> value;
        // Before its begin time an animation shows nothing, unless it fills backwards with its
        // start value.
        if (elapsed < 0) {
            if (!r.fillsBackwards) continue;
            value = r.animation.valueAt(0, r.from, r.to);
        } else {
            value = r.animation.valueAt(elapsed, r.from, r.to);
        }
        if (value) applyValue(p, r.animation.keyPath, *value);
    }
    return p;
}

bool Layer::isAnimatingWithoutInteraction() const {
    double now = fnd::Clock::nowSeconds();
    for (const auto& r : running_)
        if (r.blocksInteraction && !r.ended && now < r.begin + r.animation.activeDuration())
            return true;
    return false;
}

std::optional<AnimationValue> Layer::modelValue(const std::string& keyPath) const {
    // Model values only, with no animation applied.
    Presentation p{bounds_, position_, transform_, opacity_, backgroundColor_, cornerRadius_};
    return readValue(p, keyPath);
}

std::optional<AnimationValue> Layer::presentationValue(const std::string& keyPath) const {
    return readValue(presentation(), keyPath);
}

// The base layer draws nothing.
void Layer::drawInContext(gfx::Context&) {}

}  // namespace ui
