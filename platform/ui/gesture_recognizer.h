#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "gfx/geometry.h"
#include "ui/touch.h"

namespace ui {

class GestureRecognizer;
class View;

// Optional answers a recogniser asks for; nullopt keeps the default.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    // Default true; false makes the recogniser fail instead of beginning.
    virtual std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer&) {
        return std::nullopt;
    }
    // Default false: once one recogniser of a touch begins, the others fail.
    virtual std::optional<bool>
    gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&,
                                                                         GestureRecognizer&) {
        return std::nullopt;
    }
    // Default true; false hides that touch from the recogniser.
    virtual std::optional<bool> gestureRecognizer_shouldReceiveTouch(GestureRecognizer&,
                                                                     const Touch&) {
        return std::nullopt;
    }
};

// Watches the touches of its view (and of the view's subviews) before the views do and turns
// them into a gesture. States: Possible → Ended (recognised) or Failed for discrete gestures;
// Possible → Began → Changed… → Ended or Cancelled for continuous ones. Actions run on Began,
// Changed, Ended and Cancelled. Beginning needs the delegate's and the touched view's consent,
// the failure of every recogniser it requires to fail (it waits while they may still
// recognise), and no other recogniser of the same touches active unless the two may recognise
// simultaneously; when it begins, the other possible recognisers of its touches fail, and with
// cancelsTouchesInView its touches are taken from their views (which get touchesCancelled).
class GestureRecognizer : public fnd::Object {
  public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer();
    ~GestureRecognizer() override;

    // Targets: an action bound to a target does nothing once the target is gone; a selector
    // is called by name with the recogniser. addAction has no target.
    void addTarget(std::weak_ptr<fnd::Object> target, Action action);
    void addTarget(std::weak_ptr<fnd::Object> target, std::string selector);
    template <class T, class R>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(R&)) {
        std::weak_ptr<T> weak = target;
        addTarget(std::weak_ptr<fnd::Object>(target), [weak, method](GestureRecognizer& g) {
            auto* sender = dynamic_cast<R*>(&g);
            if (auto t = weak.lock(); t && sender) ((*t).*method)(*sender);
        });
    }
    void addAction(Action action);
    // nullptr removes every target and action.
    void removeTarget(const fnd::Object* target);

    State state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    // Disabling a recogniser in the middle of a gesture cancels it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool delays) { delaysTouchesEnded_ = delays; }
    const std::weak_ptr<GestureRecognizerDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of the gesture's touches in a view (nullptr: window), kept after they lift.
    gfx::Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return touches_.size(); }
    gfx::Point locationOfTouch_inView(std::size_t index, const View* view) const;

  protected:
    virtual void touchesBegan_withEvent(const TouchSet& touches, const Event* event);
    virtual void touchesMoved_withEvent(const TouchSet& touches, const Event* event);
    virtual void touchesEnded_withEvent(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled_withEvent(const TouchSet& touches, const Event* event);
    // Back to Possible after a gesture; subclasses clear their own tracking.
    virtual void reset();
    virtual bool canPreventGestureRecognizer(const GestureRecognizer& other) const;
    virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const;
    // The sender forms offered to selector actions (see sender.h).
    virtual std::vector<std::any> selectorForms();

    void setState(State state);
    // The centroid (window coordinates) of the touches on the recogniser; activeOnly leaves
    // out the ones lifting or cancelled in the current event.
    gfx::Point centroid(bool activeOnly = true) const;
    std::size_t activeTouchCount() const;
    // A vector in window coordinates as seen in a view's coordinates, and back.
    static gfx::Point vectorToView(gfx::Point vector, const View* view);
    static gfx::Point vectorFromView(gfx::Point vector, const View* view);
    // Touches now on the recogniser (lifted ones stay until their event has been handled).
    const TouchSet& touches() const { return touches_; }
    // One timer on the clock at a time: long presses, the wait for the next tap.
    void startTimer(double seconds, std::function<void()> fire);
    void cancelTimer();
    bool isTimerRunning() const { return timer_ != 0; }

  private:
    friend class View;
    friend class Window;

    bool acceptsTouches() const;
    bool isInProgress() const;
    void addTouch(const std::shared_ptr<Touch>& touch);
    void removeTouch(const Touch* touch);
    bool hasTouch(const Touch* touch) const;
    void deliver(TouchPhase phase, const TouchSet& touches, const Event* event);
    void resetIfFinished();
    void doReset();
    void removedFromView();
    void sendActions();
    bool mayBegin();
    bool requirementsFailed(bool* anyRecognized) const;
    bool winsOverPeers();
    bool recognizesSimultaneously(GestureRecognizer& other);
    void forceFail();
    void notifyDependents();
    void cancelTouchesInViews();
    std::vector<std::shared_ptr<GestureRecognizer>> peers() const;

    struct Target {
        bool hasTarget = false;
        std::weak_ptr<fnd::Object> target;
        const fnd::Object* key = nullptr;
        Action action;
        std::string selector;
    };

    View* view_ = nullptr;
    State state_ = State::Possible;
    std::optional<State> pending_;  // waiting for the recognisers it requires to fail
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<Target> targets_;
    TouchSet touches_;
    std::vector<std::weak_ptr<View>> touchedViews_;
    gfx::Point lastCentroid_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    std::vector<std::weak_ptr<GestureRecognizer>> dependents_;
    fnd::RunLoop::TimerId timer_ = 0;
};

}  // namespace ui
