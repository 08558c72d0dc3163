/*
 * Runs a touch gesture recogniser's state machine. Touches arrive by phase at overridable
 * handlers, and subclasses report progress through setState. A first recognition out of Possible
 * is put to the delegate and the touched views, held pending while a required recogniser is still
 * in progress, then settled against peers sharing its touches. Recognising sends actions to
 * targets, may cancel touches in their views, and tells dependents. Ending with no touches resets
 * to Possible, which also releases dependents' pending states.
 */
#include "ui/gesture_recognizer.h"

#include <algorithm>

#include "fnd/clock.h"
#include "ui/sender.h"
#include "ui/view.h"

namespace ui {

GestureRecognizer::GestureRecognizer() = default;

// Cancels a timer that is still scheduled, so it cannot fire after destruction.
GestureRecognizer::~GestureRecognizer() {
    if (timer_) fnd::RunLoop::main().cancel(timer_);
}

void GestureRecognizer::addTarget(std::weak_ptr<fnd::Object> target, Action action) {
    Target t;
    t.hasTarget = true;
    // removeTarget matches on this raw key. A target already dead here gets a null key, so only
    // removeTarget(nullptr) removes it.
    t.key = target.lock().get();
    t.target = std::move(target);
    t.action = std::move(action);
    targets_.push_back(std::move(t));
}

void GestureRecognizer::addTarget(std::weak_ptr<fnd::Object> target, std::string selector) {
    Target t;
    t.hasTarget = true;
    t.key = target.lock().get();
    t.target = std::move(target);
    t.selector = std::move(selector);
    targets_.push_back(std::move(t));
}

// hasTarget stays false, so the entry always runs and no non-null removeTarget removes it.
void GestureRecognizer::addAction(Action action) {
    Target t;
    t.action = std::move(action);
    targets_.push_back(std::move(t));
}

void GestureRecognizer::removeTarget(const fnd::Object* target) {
    // nullptr removes every entry, target-less actions included.
    if (!target) {
        targets_.clear();
        return;
    }
    std::erase_if(targets_, [&](const Target& t) { return t.hasTarget && t.key == target; });
}

std::vector<std::any> GestureRecognizer::selectorForms() {
    return senderForms<GestureRecognizer, fnd::Object>(this);
}

void GestureRecognizer::sendActions() {
    // Holds this recogniser and iterates a copy, so an action may change the targets or drop the
    // recogniser's last owner.
    auto keep = weak_from_this().lock();
    auto targets = targets_;
    for (auto& t : targets) {
        std::shared_ptr<fnd::Object> target;
        if (t.hasTarget) {
            target = t.target.lock();
            // A dead target is skipped but stays in the list.
            if (!target) continue;
        }
        // A closure, when set, is called instead of the selector.
        if (t.action)
            t.action(*this);
        else if (target && !t.selector.empty())
            performWithSender(*target, t.selector, selectorForms());
    }
}

void GestureRecognizer::setEnabled(bool enabled) {
    // Enabling only sets the flag. Disabling cancels a recognised gesture, or fails one still
    // watching touches, a timer or a pending start.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) return;
    if (state_ == State::Began || state_ == State::Changed)
        setState(State::Cancelled);
    else if (state_ == State::Possible && isInProgress())
        forceFail();
}

void GestureRecognizer::requireGestureRecognizerToFail(
    const std::shared_ptr<GestureRecognizer>& other) {
    // Null or self is ignored. Otherwise the link is stored on both sides: this one may wait on
    // other, and other tells this one when it settles.
    if (!other || other.get() == this) return;
    requiredToFail_.push_back(other);
    other->dependents_.push_back(std::static_pointer_cast<GestureRecognizer>(shared_from_this()));
}

gfx::Point GestureRecognizer::locationInView(const View* view) const {
    gfx::Point p = lastCentroid_;
    if (!touches_.empty()) {
        float x = 0, y = 0;
        for (const auto& t : touches_) {
            x += t->locationInWindow().x;
            y += t->locationInWindow().y;
        }
        // Averages every held touch, ended ones included. E.g. touches at (0,0) and (10,20) give
        // (5,10); with no touches, the centroid saved by deliver is used.
        p = {x / float(touches_.size()), y / float(touches_.size())};
    }
    return view ? view->convertPoint_fromView(p, nullptr) : p;
}

gfx::Point GestureRecognizer::locationOfTouch_inView(std::size_t index, const View* view) const {
    // An index out of range falls back to the centroid instead of failing.
    if (index >= touches_.size()) return locationInView(view);
    return touches_[index]->locationInView(view);
}

void GestureRecognizer::touchesBegan_withEvent(const TouchSet&, const Event*) {}
void GestureRecognizer::touchesMoved_withEvent(const TouchSet&, const Event*) {}
void GestureRecognizer::touchesEnded_withEvent(const TouchSet&, const Event*) {}
// A cancelled touch cancels a recognised gesture and fails one not yet recognised.
void GestureRecognizer::touchesCancelled_withEvent(const TouchSet&, const Event*) {
    if (state_ == State::Began || state_ == State::Changed)
        setState(State::Cancelled);
    else if (state_ == State::Possible)
        setState(State::Failed);
}
void GestureRecognizer::reset() {}

// Both default to true, so any recognised peer that is not simultaneous blocks this one.
bool GestureRecognizer::canPreventGestureRecognizer(const GestureRecognizer&) const {
    return true;
}
bool GestureRecognizer::canBePreventedByGestureRecognizer(const GestureRecognizer&) const {
    return true;
}

// Only one timer runs at a time; starting a new one cancels the old.
void GestureRecognizer::startTimer(double seconds, std::function<void()> fire) {
    cancelTimer();
    std::weak_ptr<fnd::Object> weak = weak_from_this();
    timer_ = fnd::RunLoop::main().schedule(fnd::Clock::nowSeconds() + seconds,
                                           [this, weak, fire = std::move(fire)] {
                                               // If the recogniser is gone, the closure does
                                               // nothing. Otherwise timer_ is cleared before
                                               // fire(), so fire() may start another timer.
                                               auto keep = weak.lock();
                                               if (!keep) return;
                                               timer_ = 0;
                                               fire();
                                           });
}

void GestureRecognizer::cancelTimer() {
    if (timer_) fnd::RunLoop::main().cancel(timer_);
    timer_ = 0;
}

bool GestureRecognizer::acceptsTouches() const {
    // A disabled recogniser, one without a view, or one with a pending start takes no touches.
    if (!enabled_ || !view_ || pending_) return false;
    return state_ == State::Possible || state_ == State::Began || state_ == State::Changed;
}

bool GestureRecognizer::isInProgress() const {
    if (state_ == State::Began || state_ == State::Changed) return true;
    // Possible counts as in progress only while touches, a timer or a pending start remain, so an
    // idle recogniser holds back no dependent.
    return state_ == State::Possible && (!touches_.empty() || timer_ != 0 || pending_);
}

void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) {
    touches_.push_back(touch);
    // The view is kept apart from the touch, so mayBegin can still ask it after removeTouch.
    if (touch->view()) touchedViews_.push_back(touch->view());
}

void GestureRecognizer::removeTouch(const Touch* touch) {
    std::erase_if(touches_, [&](const auto& t) { return t.get() == touch; });
}

bool GestureRecognizer::hasTouch(const Touch* touch) const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [&](const auto& t) { return t.get() == touch; });
}

void GestureRecognizer::deliver(TouchPhase phase, const TouchSet& touches, const Event* event) {
    auto keep = weak_from_this().lock();
    switch (phase) {
        case TouchPhase::Began:
            touchesBegan_withEvent(touches, event);
            break;
        case TouchPhase::Moved:
            touchesMoved_withEvent(touches, event);
            break;
        case TouchPhase::Ended:
            touchesEnded_withEvent(touches, event);
            break;
        case TouchPhase::Cancelled:
            touchesCancelled_withEvent(touches, event);
            break;
        case TouchPhase::Stationary:
            break;
    }
    // The centroid is saved after each delivery, so locations still answer once every touch is
    // gone.
    if (!touches_.empty()) lastCentroid_ = locationInView(nullptr);
}

void GestureRecognizer::resetIfFinished() {
    // A recogniser that ended with fingers down keeps its final state until they all lift.
    if (!touches_.empty()) return;
    if (state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed) doReset();
}

void GestureRecognizer::doReset() {
    cancelTimer();
    pending_.reset();
    // State returns to Possible before dependents are released, so a dependent re-checking
    // requirementsFailed sees this one as idle.
    state_ = State::Possible;
    touches_.clear();
    touchedViews_.clear();
    reset();
    // A recogniser waiting for this one may go ahead now that it watches nothing.
    auto dependents = dependents_;
    for (const auto& weak : dependents) {
        auto dependent = weak.lock();
        if (!dependent || !dependent->pending_) continue;
        State wanted = *dependent->pending_;
        dependent->pending_.reset();
        dependent->setState(wanted);
    }
}

gfx::Point GestureRecognizer::centroid(bool activeOnly) const {
    float x = 0, y = 0;
    int n = 0;
    for (const auto& t : touches_) {
        // Ended and cancelled touches are left out when activeOnly is set; with none left, the
        // saved centroid is returned.
        if (activeOnly && (t->phase() == TouchPhase::Ended || t->phase() == TouchPhase::Cancelled))
            continue;
        x += t->locationInWindow().x;
        y += t->locationInWindow().y;
        ++n;
    }
    if (n == 0) return lastCentroid_;
    return {x / float(n), y / float(n)};
}

std::size_t GestureRecognizer::activeTouchCount() const {
    return std::size_t(std::count_if(touches_.begin(), touches_.end(), [](const auto& t) {
        return t->phase() != TouchPhase::Ended && t->phase() != TouchPhase::Cancelled;
    }));
}

// Converts a displacement by converting the origin and the vector's end, then subtracting them, so
// the offset cancels. E.g. a view at window (100,50), unscaled: (0,0)→(-100,-50) and
// (10,0)→(-90,-50) give (10,0).
gfx::Point GestureRecognizer::vectorToView(gfx::Point vector, const View* view) {
    if (!view) return vector;
    gfx::Point a = view->convertPoint_fromView({0, 0}, nullptr);
    gfx::Point b = view->convertPoint_fromView(vector, nullptr);
    return {b.x - a.x, b.y - a.y};
}

gfx::Point GestureRecognizer::vectorFromView(gfx::Point vector, const View* view) {
    if (!view) return vector;
    gfx::Point a = view->convertPoint_toView({0, 0}, nullptr);
    gfx::Point b = view->convertPoint_toView(vector, nullptr);
    return {b.x - a.x, b.y - a.y};
}

void GestureRecognizer::removedFromView() {
    // A gesture still recognised when its view goes sends its actions once more, then resets.
    if (state_ == State::Began || state_ == State::Changed) sendActions();
    doReset();
}

bool GestureRecognizer::mayBegin() {
    if (auto d = delegate_.lock()) {
        // A delegate with no answer allows the start.
        if (!d->gestureRecognizerShouldBegin(*this).value_or(true)) return false;
    }
    // Each touched view is asked once, however many touches it took; any refusal stops the start.
    std::vector<View*> asked;
    for (const auto& weak : touchedViews_) {
        auto view = weak.lock();
        if (!view || std::find(asked.begin(), asked.end(), view.get()) != asked.end()) continue;
        asked.push_back(view.get());
        if (!view->gestureRecognizerShouldBegin(*this)) return false;
    }
    return true;
}

bool GestureRecognizer::requirementsFailed(bool* anyRecognized) const {
    // True when every required recogniser has failed, died or is idle. anyRecognized reports
    // whether one of them has recognised.
    bool failed = true;
    for (const auto& weak : requiredToFail_) {
        auto other = weak.lock();
        if (!other || other->state_ == State::Failed) continue;
        if (other->state_ == State::Began || other->state_ == State::Changed ||
            other->state_ == State::Ended)
            *anyRecognized = true;
        // One that is not watching any touches now does not hold this one back.
        if (other->isInProgress() || *anyRecognized) failed = false;
    }
    return failed;
}

std::vector<std::shared_ptr<GestureRecognizer>> GestureRecognizer::peers() const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    // Collects every other recogniser attached to a held touch, each listed once.
    for (const auto& touch : touches_)
        for (const auto& g : touch->gestureRecognizers())
            if (g.get() != this && std::find(out.begin(), out.end(), g) == out.end())
                out.push_back(g);
    return out;
}

bool GestureRecognizer::recognizesSimultaneously(GestureRecognizer& other) {
    // Either delegate may let both proceed; a missing delegate or an empty answer counts as no.
    if (auto d = delegate_.lock()) {
        auto answer =
            d->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(*this, other);
        if (answer.value_or(false)) return true;
    }
    if (auto d = other.delegate_.lock()) {
        auto answer =
            d->gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(other, *this);
        if (answer.value_or(false)) return true;
    }
    return false;
}

// First pass: a peer already recognised, not simultaneous and able to prevent this one makes it
// lose. Second pass, reached only on a win: each still-possible peer this one can prevent is
// failed.
bool GestureRecognizer::winsOverPeers() {
    auto others = peers();
    for (const auto& other : others) {
        if (other->state_ != State::Began && other->state_ != State::Changed) continue;
        if (recognizesSimultaneously(*other)) continue;
        if (other->canPreventGestureRecognizer(*this) && canBePreventedByGestureRecognizer(*other))
            return false;
    }
    for (const auto& other : others) {
        if (other->state_ != State::Possible || recognizesSimultaneously(*other)) continue;
        if (canPreventGestureRecognizer(*other) && other->canBePreventedByGestureRecognizer(*this))
            other->forceFail();
    }
    return true;
}

void GestureRecognizer::forceFail() {
    auto keep = weak_from_this().lock();
    cancelTimer();
    pending_.reset();
    state_ = State::Failed;
    notifyDependents();
    // With touches still held, Failed stays until resetIfFinished runs after they lift.
    if (touches_.empty()) doReset();
}

void GestureRecognizer::notifyDependents() {
    // A begun or ended recogniser fails dependents still in progress, and a failed one lets a
    // dependent's pending state through. A Cancelled recogniser does neither.
    bool recognized = state_ == State::Began || state_ == State::Ended;
    auto dependents = dependents_;
    for (const auto& weak : dependents) {
        auto dependent = weak.lock();
        if (!dependent) continue;
        if (recognized) {
            if (dependent->state_ == State::Possible && dependent->isInProgress())
                dependent->forceFail();
        } else if (state_ == State::Failed && dependent->pending_) {
            State wanted = *dependent->pending_;
            dependent->pending_.reset();
            dependent->setState(wanted);
        }
    }
    // Dead dependents are pruned after the pass.
    std::erase_if(dependents_, [](const auto& w) { return w.expired(); });
}

void GestureRecognizer::cancelTouchesInViews() {
    // Groups touches by view, so each view gets one cancel call carrying all of its touches.
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView;
    for (const auto& touch : touches_) {
        if (!touch->view() || touch->cancelledForView_) continue;
        // Each touch is marked once, so repeated calls skip it. Only touches already delivered and
        // not yet finished are sent a cancel.
        touch->cancelledForView_ = true;
        if (!touch->deliveredToView_ || touch->finishedForView_) continue;
        touch->finishedForView_ = true;
        auto it = std::find_if(byView.begin(), byView.end(),
                               [&](const auto& e) { return e.first == touch->view(); });
        if (it == byView.end())
            byView.push_back({touch->view(), {touch}});
        else
            it->second.push_back(touch);
    }
    for (auto& [view, touches] : byView)
        view->touchesCancelled_withEvent(touches, nullptr);
}

void GestureRecognizer::setState(State state) {
    auto keep = weak_from_this().lock();
    // Setting the same state does nothing, except Changed, which sends the actions again for each
    // update.
    if (state == state_) {
        if (state == State::Changed) sendActions();
        return;
    }
    // Only a first recognition out of Possible goes through these checks.
    bool starting = state_ == State::Possible && (state == State::Began || state == State::Ended);
    if (starting) {
        bool anyRecognized = false;
        if (!mayBegin()) {
            state = State::Failed;
        } else if (!requirementsFailed(&anyRecognized)) {
            if (!anyRecognized) {
                // Held rather than applied. The state stays Possible until a required recogniser
                // fails or resets, and that replays the held state through setState.
                pending_ = state;
                return;
            }
            // A required recogniser has recognised, so this one fails.
            state = State::Failed;
        } else if (!winsOverPeers()) {
            state = State::Failed;
        }
    }
    if (state == State::Failed) {
        forceFail();
        return;
    }
    state_ = state;
    // Touches in views are cancelled only on first recognition, after the state is set and before
    // actions run.
    if (starting && cancelsTouchesInView_) cancelTouchesInViews();
    sendActions();
    if (state == State::Began || state == State::Ended || state == State::Cancelled)
        notifyDependents();
    // Ending or cancelling with no touches resets at once; otherwise resetIfFinished resets once
    // they lift.
    if (touches_.empty() && (state == State::Ended || state == State::Cancelled)) doReset();
}

}  // namespace ui
