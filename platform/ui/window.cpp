/*
 * Keeps a process-wide list of windows and routes touch events through the key window's view tree.
 * A window joins the list when built and leaves it when destroyed, and allWindows hands back only
 * those still owned by a shared_ptr. sendEvent sorts an event's touches by phase and runs
 * beginTouch on new ones to count taps, hit-test and gather recognisers from the hit view up its
 * superviews. It then delivers every phase to recognisers before any view, and finally detaches
 * lifted touches so their recognisers can reset.
 */
#include "ui/window.h"

#include <algorithm>
#include <cmath>

#include "ui/application.h"
#include "ui/gesture_recognizer.h"
#include "ui/screen.h"
#include "ui/view_controller.h"

namespace ui {

namespace {
// Never destroyed: windows owned by other statics unregister while the program exits.
std::vector<Window*>& windowRegistry() {
    static auto* windows = new std::vector<Window*>();
    return *windows;
}

// Ended and Cancelled both close a touch; deliverToViews marks it finished on either, so the view
// gets no later phase for it.
bool isLifting(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}
}  // namespace

Window::Window() : Window(Screen::main().bounds()) {}

// A window registers before any shared_ptr owns it, so allWindows must check weak_from_this and
// skip windows not yet, or no longer, shared.
Window::Window(const gfx::Rect& frame) : View(frame) {
    setHidden(true);
    windowRegistry().push_back(this);
}

Window::~Window() {
    std::erase(windowRegistry(), this);
}

std::vector<std::shared_ptr<Window>> Window::allWindows() {
    std::vector<std::shared_ptr<Window>> out;
    // lock() is empty for a window not owned by a shared_ptr or one being destroyed, and such
    // windows are left out.
    for (Window* w : windowRegistry())
        if (auto strong = std::static_pointer_cast<Window>(w->weak_from_this().lock()))
            out.push_back(std::move(strong));
    return out;
}

void Window::makeKeyAndVisible() {
    // Appearance callbacks fire only on a hidden-to-shown change; an already visible window is
    // just made key and laid out again.
    bool wasHidden = isHidden();
    setHidden(false);
    makeKeyWindow();
    if (wasHidden && root_) {
        root_->beginAppearanceTransition(true, false);
        root_->endAppearanceTransition();
    }
    setNeedsLayout();
}

void Window::makeKeyWindow() {
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    Application& app = Application::shared();
    auto old = app.keyWindow();
    // Already key: no resign/become pair is sent, so subclasses never see becomeKeyWindow twice in
    // a row.
    if (old == self) return;
    // The old window resigns before keyWindow_ changes, so during resignKeyWindow the application
    // still reports it as key.
    if (old) old->resignKeyWindow();
    app.keyWindow_ = self;
    becomeKeyWindow();
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

gfx::Rect Window::rootViewFrame() const {
    Screen& screen = Screen::main();
    // From system version 7, or with the status bar hidden, the root view fills the window;
    // otherwise it starts below the bar, e.g. a 480-high window with a 20-point bar gives y + 20
    // and height 460.
    if (screen.systemMajorVersion() >= 7 || Application::shared().isStatusBarHidden())
        return bounds();
    gfx::Rect frame = bounds();
    float bar = screen.statusBarHeight();
    return {frame.x(), frame.y() + bar, frame.width(), frame.height() - bar};
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Setting the same controller again does nothing, not even appearance calls.
    if (root_ == controller) return;
    bool visible = !isHidden();
    auto old = root_;
    if (old) {
        // Appearance callbacks go out only while the window is visible; a hidden window swaps
        // controllers silently.
        if (visible) old->beginAppearanceTransition(false, false);
        // The isViewLoaded check keeps a never-shown view from being loaded just to be removed.
        if (old->isViewLoaded()) old->view()->removeFromSuperview();
        if (visible) old->endAppearanceTransition();
    }
    root_ = controller;
    if (!controller) return;
    auto view = controller->view();
    view->setFrame(rootViewFrame());
    // Flexible width and height let later window resizes carry the root view along.
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    if (visible) controller->beginAppearanceTransition(true, false);
    addSubview(view);
    if (visible) controller->endAppearanceTransition();
}

std::shared_ptr<Responder> Window::nextResponder() const {
    return std::static_pointer_cast<Responder>(Application::sharedPointer());
}

void Window::beginTouch(const std::shared_ptr<Touch>& touch, const Event& event) {
    touch->window_ = this;
    touch->beganLocation_ = touch->location_;
    gfx::Point p = touch->location_;
    // A touch-down within kMultiTapInterval of the last lift-off and within kMultiTapDistance of
    // where it lifted continues the count (a third quick tap in place gets 3); otherwise it is 1,
    // and the -1e9 start time makes the first touch always 1.
    bool near = std::hypot(p.x - lastTapLocation_.x, p.y - lastTapLocation_.y) <= kMultiTapDistance;
    touch->tapCount_ =
        (touch->timestamp_ - lastTapTime_ <= kMultiTapInterval && near) ? lastTapCount_ + 1 : 1;
    touch->view_ = hitTest_withEvent(p, &event);
    // With no hit view, no recognisers are gathered and the touch reaches nobody.
    if (!touch->view_) return;
    // A view that takes one finger at a time only hears about the first.
    if (!touch->view_->isMultipleTouchEnabled()) {
        for (const auto& other : event.allTouches()) {
            // Another unfinished touch of this event already delivered to the same view cancels
            // the new one for the view; recognisers below still get it.
            if (other != touch && other->view_ == touch->view_ && other->deliveredToView_ &&
                !other->finishedForView_)
                touch->cancelledForView_ = true;
        }
    }
    // Candidates: a recogniser still waiting on another may be freed by this very touch
    // (the other failing), and then takes it as the start of its next gesture.
    for (View* v = touch->view_.get(); v; v = v->superview_) {
        auto recognizers = v->gestureRecognizers();
        for (const auto& g : recognizers) {
            // A recogniser not accepting touches is kept if pending_, since it may accept by the
            // time delivery runs.
            if (!g->acceptsTouches() && !g->pending_) continue;
            if (auto d = g->delegate().lock())
                if (!d->gestureRecognizer_shouldReceiveTouch(*g, *touch).value_or(true)) continue;
            touch->recognizers_.push_back(g);
        }
    }
}

void Window::deliverToRecognizers(TouchPhase phase, const TouchSet& touches, const Event& event) {
    // Touches are grouped per recogniser in first-seen order, so a recogniser on several touches
    // gets one deliver call with all of them.
    std::vector<std::pair<std::shared_ptr<GestureRecognizer>, TouchSet>> byRecognizer;
    for (const auto& t : touches) {
        for (const auto& g : t->recognizers_) {
            auto it = std::find_if(byRecognizer.begin(), byRecognizer.end(),
                                   [&](const auto& e) { return e.first == g; });
            if (it == byRecognizer.end())
                byRecognizer.push_back({g, {t}});
            else
                it->second.push_back(t);
        }
    }
    std::vector<std::pair<std::shared_ptr<GestureRecognizer>, TouchSet>> waiting;
    for (auto& [g, ts] : byRecognizer) {
        if (phase == TouchPhase::Began) {
            // Recognisers not yet accepting are deferred to a second pass, since delivering to the
            // others may free them.
            if (!g->acceptsTouches()) {
                waiting.push_back({g, ts});
                continue;
            }
            for (const auto& t : ts)
                g->addTouch(t);
        } else {
            // A named copy: clang before 16 cannot capture a structured binding.
            GestureRecognizer* recognizer = g.get();
            // Later phases pass only touches the recogniser still holds; with none left, or if it
            // no longer accepts, it is skipped.
            std::erase_if(ts, [&](const auto& t) { return !recognizer->hasTouch(t.get()); });
            if (ts.empty() || !g->acceptsTouches()) continue;
        }
        g->deliver(phase, ts, &event);
    }
    for (auto& [g, ts] : waiting) {
        // Still not accepting after the first pass: it never gets these touches.
        if (!g->acceptsTouches()) continue;
        for (const auto& t : ts)
            g->addTouch(t);
        g->deliver(phase, ts, &event);
    }
}

void Window::deliverToViews(TouchPhase phase, const TouchSet& touches, const Event& event) {
    std::vector<std::pair<std::shared_ptr<View>, TouchSet>> byView;
    for (const auto& t : touches) {
        // Touches with no view, or cancelled for it by the one-finger rule, never reach views.
        if (!t->view_ || t->cancelledForView_) continue;
        if (phase == TouchPhase::Began) {
            t->deliveredToView_ = true;
        } else {
            // A touch must have reached its view at Began and not yet finished; its first Ended or
            // Cancelled finishes it.
            if (!t->deliveredToView_ || t->finishedForView_) continue;
            if (isLifting(phase)) t->finishedForView_ = true;
        }
        auto it = std::find_if(byView.begin(), byView.end(),
                               [&](const auto& e) { return e.first == t->view_; });
        if (it == byView.end())
            byView.push_back({t->view_, {t}});
        else
            it->second.push_back(t);
    }
    for (auto& [view, ts] : byView) {
        switch (phase) {
            case TouchPhase::Began:
                view->touchesBegan_withEvent(ts, &event);
                break;
            case TouchPhase::Moved:
                view->touchesMoved_withEvent(ts, &event);
                break;
            case TouchPhase::Ended:
                view->touchesEnded_withEvent(ts, &event);
                break;
            case TouchPhase::Cancelled:
                view->touchesCancelled_withEvent(ts, &event);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

void Window::sendEvent(const Event& event) {
    if (event.type() != Event::Type::Touches) return;
    // The whole event is dropped here while interaction is ignored.
    if (Application::shared().isIgnoringInteractionEvents()) return;
    layer().markChanged();  // highlights and first responders follow touches
    // The strong reference keeps the window alive if a handler releases it mid-dispatch.
    auto keep = weak_from_this().lock();
    const TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended,
                                 TouchPhase::Cancelled};
    TouchSet byPhase[4];
    for (const auto& t : event.allTouches()) {
        // A Stationary touch matches no phase and is skipped.
        for (int i = 0; i < 4; ++i)
            if (t->phase() == phases[i]) byPhase[i].push_back(t);
    }
    // beginTouch runs first so Began touches have their recogniser lists before delivery.
    for (const auto& t : byPhase[0])
        beginTouch(t, event);
    for (int i = 0; i < 4; ++i)
        if (!byPhase[i].empty()) deliverToRecognizers(phases[i], byPhase[i], event);
    // Views get each phase only after every recogniser has had every phase, so a recogniser can
    // cancel a touch first.
    for (int i = 0; i < 4; ++i)
        if (!byPhase[i].empty()) deliverToViews(phases[i], byPhase[i], event);

    // Lifted touches leave their recognisers, which start over once they have none left.
    std::vector<std::shared_ptr<GestureRecognizer>> touched;
    for (int i = 2; i < 4; ++i) {
        for (const auto& t : byPhase[i]) {
            // Only Ended updates the tap history; cancelled touches never count as taps.
            if (i == 2) {
                lastTapLocation_ = t->location_;
                lastTapTime_ = t->timestamp_;
                lastTapCount_ = t->tapCount_;
            }
            for (const auto& g : t->recognizers_) {
                g->removeTouch(t.get());
                if (std::find(touched.begin(), touched.end(), g) == touched.end())
                    touched.push_back(g);
            }
            // Clearing the list stops later events of this touch from reaching any recogniser.
            t->recognizers_.clear();
        }
    }
    // Each recogniser is asked once, however many of its touches lifted.
    for (const auto& g : touched)
        g->resetIfFinished();
}

}  // namespace ui
