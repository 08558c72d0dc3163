/*
 * Keeps a control's enabled, selected and highlighted flags and alignments, plus a list of target
 * entries, and turns one tracked touch into control events. The touch handlers update touch_,
 * touchInside_ and the highlight, call the tracking hooks, and end in sendActions, which fires
 * every entry whose event mask overlaps. The flag setters call stateDidChange only on a real
 * change, so subclasses refresh once per change. Entries hold weak targets, plus a raw key that
 * removeTarget matches against.
 */
#include "ui/control.h"

#include <algorithm>

#include "ui/gesture_recognizer.h"
#include "ui/sender.h"
#include "ui/tap_gesture_recognizer.h"

namespace ui {

// setNeedsDisplay runs even when the value is unchanged; only stateDidChange is skipped.
void Control::setEnabled(bool enabled) {
    setNeedsDisplay();
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    setNeedsDisplay();
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    setNeedsDisplay();
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

// Flags combine into one key. For example, highlighted and selected gives Highlighted|Selected
// (5), which differs from Highlighted alone.
ControlState Control::state() const {
    ControlState s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    setNeedsDisplay();
    horizontal_ = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    setNeedsDisplay();
    vertical_ = a;
    setNeedsLayout();
}

void Control::addTarget(std::weak_ptr<fnd::Object> target, Action action, ControlEvent events) {
    Target t;
    // hasTarget is set even if the target has already expired, so sendActions always skips such an
    // entry.
    t.hasTarget = true;
    // The raw address is captured now for removeTarget to compare. It stays set after the target
    // dies, and it is null if the target was already gone.
    t.key = target.lock().get();
    t.target = std::move(target);
    t.action = std::move(action);
    t.events = events;
    targets_.push_back(std::move(t));
}

void Control::addTarget(std::weak_ptr<fnd::Object> target, std::string selector,
                        ControlEvent events) {
    Target t;
    t.hasTarget = true;
    t.key = target.lock().get();
    t.target = std::move(target);
    t.selector = std::move(selector);
    t.events = events;
    targets_.push_back(std::move(t));
}

// A targetless entry runs on every matching event for as long as it stays in the list.
void Control::addAction(Action action, ControlEvent events) {
    Target t;
    t.action = std::move(action);
    t.events = events;
    targets_.push_back(std::move(t));
}

// Clears the given events from each matching entry and drops entries left with none. An entry for
// TouchDown|TouchUpInside keeps TouchUpInside when TouchDown is removed. nullptr matches every
// entry, targetless ones included.
void Control::removeTarget(const fnd::Object* target, ControlEvent events) {
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (!target || (it->hasTarget && it->key == target)) {
            it->events = it->events & ~events;
            if (!any(it->events)) {
                it = targets_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

ControlEvent Control::allControlEvents() const {
    ControlEvent all = ControlEvent(0);
    for (const auto& t : targets_)
        all |= t.events;
    return all;
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    sendActions(events, nullptr);
}

std::vector<std::any> Control::selectorForms() {
    return senderForms<Control, View, fnd::Object>(this);
}

void Control::sendActions(ControlEvent events, const Event* event) {
    auto keep = weak_from_this().lock();
    // Iterates a copy, so an action may add or remove entries without breaking the loop; entries
    // removed mid-send still fire in this pass.
    auto targets = targets_;
    for (auto& t : targets) {
        if (!any(t.events & events)) continue;
        std::shared_ptr<fnd::Object> target;
        if (t.hasTarget) {
            target = t.target.lock();
            if (!target) continue;
        }
        // An action takes precedence over a selector; an entry with neither does nothing.
        if (t.action)
            t.action(*this, event);
        else if (target && !t.selector.empty())
            performWithSender(*target, t.selector, selectorForms());
    }
}

bool Control::isInsideWithSlop(gfx::Point point) const {
    // The bounds grow by 70 on every side, so a 44x44 control accepts points from -70 to 114 on
    // each axis.
    return bounds().inset(-kTouchSlop, -kTouchSlop).contains(point);
}

bool Control::beginTrackingWithTouch_withEvent(const Touch&, const Event*) {
    return true;
}
bool Control::continueTrackingWithTouch_withEvent(const Touch&, const Event*) {
    return true;
}
void Control::endTrackingWithTouch_withEvent(const Touch*, const Event*) {}
void Control::cancelTrackingWithEvent(const Event*) {}

void Control::touchesBegan_withEvent(const TouchSet& touches, const Event* event) {
    // Only one finger is tracked, and further touches while tracking are dropped. Only a disabled
    // control passes touches to View.
    if (!enabled_ || touch_) {
        if (!enabled_) View::touchesBegan_withEvent(touches, event);
        return;
    }
    auto keep = weak_from_this().lock();
    touch_ = touches.front();
    touchInside_ = true;
    setHighlighted(true);
    tracking_ = beginTrackingWithTouch_withEvent(*touch_, event);
    ControlEvent down = ControlEvent::TouchDown;
    // TouchDownRepeat goes out in the same mask as TouchDown, so an entry registered for both
    // fires once.
    if (touch_->tapCount() > 1) down |= ControlEvent::TouchDownRepeat;
    sendActions(down, event);
}

void Control::touchesMoved_withEvent(const TouchSet& touches, const Event* event) {
    // Moves that do not include the tracked touch are ignored.
    if (!touch_ || std::find(touches.begin(), touches.end(), touch_) == touches.end()) {
        if (!enabled_) View::touchesMoved_withEvent(touches, event);
        return;
    }
    auto keep = weak_from_this().lock();
    bool wasInside = touchInside_;
    touchInside_ = isInsideWithSlop(touch_->locationInView(this));
    setHighlighted(touchInside_);
    // Once a hook returns false, it is not called again for this touch.
    if (tracking_) tracking_ = continueTrackingWithTouch_withEvent(*touch_, event);
    ControlEvent drag;
    // Inside to inside gives DragInside, outside to inside DragEnter, inside to outside DragExit,
    // and outside to outside DragOutside.
    if (touchInside_)
        drag = wasInside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragEnter;
    else
        drag = wasInside ? ControlEvent::TouchDragExit : ControlEvent::TouchDragOutside;
    sendActions(drag, event);
}

void Control::touchesEnded_withEvent(const TouchSet& touches, const Event* event) {
    if (!touch_ || std::find(touches.begin(), touches.end(), touch_) == touches.end()) {
        if (!enabled_) View::touchesEnded_withEvent(touches, event);
        return;
    }
    auto keep = weak_from_this().lock();
    // touch_ is emptied before the hook and the actions run, so they see a control that is no
    // longer tracking.
    auto touch = std::move(touch_);
    touch_.reset();
    // The final position decides TouchUpInside, using the same slop.
    touchInside_ = isInsideWithSlop(touch->locationInView(this));
    tracking_ = false;
    setHighlighted(false);
    endTrackingWithTouch_withEvent(touch.get(), event);
    sendActions(touchInside_ ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside, event);
}

void Control::touchesCancelled_withEvent(const TouchSet& touches, const Event* event) {
    if (!touch_ || std::find(touches.begin(), touches.end(), touch_) == touches.end()) {
        if (!enabled_) View::touchesCancelled_withEvent(touches, event);
        return;
    }
    auto keep = weak_from_this().lock();
    touch_.reset();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    cancelTrackingWithEvent(event);
    sendActions(ControlEvent::TouchCancel, event);
}

bool Control::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    // A recognizer on the control itself always begins. A single-tap, single-finger recognizer
    // elsewhere is refused while the control is enabled and has any touch-event entry, but a
    // double-tap recognizer still begins.
    if (recognizer.view() == this) return true;
    if (auto* tap = dynamic_cast<TapGestureRecognizer*>(&recognizer))
        return !(tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1 &&
                 enabled_ && any(allControlEvents() & ControlEvent::AllTouchEvents));
    return true;
}

}  // namespace ui
