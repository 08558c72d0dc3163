#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/flags.h"
#include "ui/view.h"

namespace ui {

enum class ControlState : std::uint32_t { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };
UI_FLAGS(ControlState)

// Numbered as on the phone platform.
enum class ControlEvent : std::uint32_t {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x00000FFFu,
    AllEditingEvents = 0x000F0000u,
    AllEvents = 0xFFFFFFFFu,
};
UI_FLAGS(ControlEvent)

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns a finger's touches into control events and sends them to its targets:
// touch down (repeat for a multi-tap), drag inside/outside/enter/exit, touch up inside or
// outside, cancel. While tracking, "inside" is the bounds grown by kTouchSlop on every side,
// and the control is highlighted while the finger is inside. A disabled control leaves its
// touches to the next responder.
class Control : public View {
  public:
    using Action = std::function<void(Control& sender, const Event* event)>;
    static constexpr float kTouchSlop = 70;

    using View::View;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontal_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a);
    ContentVerticalAlignment contentVerticalAlignment() const { return vertical_; }
    void setContentVerticalAlignment(ContentVerticalAlignment a);

    // Targets. An action bound to a target is a no-op once the target is gone; a selector is
    // called by name with the control (see sender.h); addAction has no target.
    void addTarget(std::weak_ptr<fnd::Object> target, Action action, ControlEvent events);
    void addTarget(std::weak_ptr<fnd::Object> target, std::string selector, ControlEvent events);
    template <class T, class S>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(S&), ControlEvent events) {
        std::weak_ptr<T> weak = target;
        addTarget(std::weak_ptr<fnd::Object>(target),
                  Action([weak, method](Control& c, const Event*) {
                      auto* sender = dynamic_cast<S*>(&c);
                      if (auto t = weak.lock(); t && sender) ((*t).*method)(*sender);
                  }),
                  events);
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(), ControlEvent events) {
        addTarget(std::weak_ptr<fnd::Object>(target), Action(fnd::bindWeak(target, method)),
                  events);
    }
    void addAction(Action action, ControlEvent events);
    // Removes the target's actions for those events; nullptr: every target and action.
    void removeTarget(const fnd::Object* target, ControlEvent events = ControlEvent::AllEvents);
    ControlEvent allControlEvents() const;
    std::size_t targetCount() const { return targets_.size(); }
    // Sends the actions registered for the events, as if they had happened.
    void sendActionsForControlEvents(ControlEvent events);

    void touchesBegan_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesMoved_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesEnded_withEvent(const TouchSet& touches, const Event* event) override;
    void touchesCancelled_withEvent(const TouchSet& touches, const Event* event) override;
    // Tap recognisers of the views around a control do not take its taps.
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

  protected:
    // Tracking hooks; returning false stops continue-tracking calls for this touch.
    virtual bool beginTrackingWithTouch_withEvent(const Touch& touch, const Event* event);
    virtual bool continueTrackingWithTouch_withEvent(const Touch& touch, const Event* event);
    virtual void endTrackingWithTouch_withEvent(const Touch* touch, const Event* event);
    virtual void cancelTrackingWithEvent(const Event* event);
    // Enabled, selected or highlighted changed.
    virtual void stateDidChange() {}
    virtual std::vector<std::any> selectorForms();
    void sendActions(ControlEvent events, const Event* event);
    bool isInsideWithSlop(gfx::Point point) const;

  private:
    struct Target {
        bool hasTarget = false;
        std::weak_ptr<fnd::Object> target;
        const fnd::Object* key = nullptr;
        Action action;
        std::string selector;
        ControlEvent events = ControlEvent(0);
    };

    std::vector<Target> targets_;
    std::shared_ptr<Touch> touch_;  // the finger being tracked
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment horizontal_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vertical_ = ContentVerticalAlignment::Center;
};

}  // namespace ui
