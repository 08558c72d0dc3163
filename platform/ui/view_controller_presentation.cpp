// ViewController: modal presentation and dismissal.
#include <algorithm>

#include "fnd/log.h"
#include "ui/application.h"
#include "ui/control.h"
#include "ui/screen.h"
#include "ui/view.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace ui {

namespace {

ViewController* outermost(ViewController* controller) {
    while (auto parent = controller->parentViewController())
        controller = parent.get();
    return controller;
}

// The whole window, less the status bar before system version 7.
gfx::Rect presentationFrame(const Window& window) {
    gfx::Rect b = window.bounds();
    // Example: bounds 0,0,320,480 with a 20-point bar below version 7 give 0,20,320,460.
    if (Screen::main().systemMajorVersion() >= 7 || Application::shared().isStatusBarHidden())
        return b;
    float bar = Screen::main().statusBarHeight();
    return {b.x(), b.y() + bar, b.width(), b.height() - bar};
}

gfx::Rect below(const gfx::Rect& frame, const Window& window) {
    // Same size with its top at the window's bottom edge, so the frame lies just off screen.
    return {frame.x(), window.bounds().maxY(), frame.width(), frame.height()};
}

}  // namespace

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    if (auto presenting = presenting_.lock()) return presenting;
    // A child of a presented controller answers for it.
    if (auto parent = parentViewController()) return parent->presentingViewController();
    return nullptr;
}

void ViewController::presentModalViewController_animated(std::shared_ptr<ViewController> controller,
                                                         bool animated) {
    presentViewController_animated_completion(std::move(controller), animated);
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
    dismissViewControllerAnimated_completion(animated);
}

void ViewController::presentViewController_animated_completion(
    std::shared_ptr<ViewController> controller, bool animated, std::function<void()> completion) {
    if (!controller || controller.get() == this) return;
    // The outermost parent presents; keep holds it through the hooks below.
    ViewController* presenter = outermost(this);
    auto keep = std::static_pointer_cast<ViewController>(presenter->shared_from_this());
    // Refuses when this presenter already presents, or when the new controller is presented
    // elsewhere or is a child.
    if (presenter->presented_ || controller->presenting_.lock() ||
        controller->parentViewController()) {
        fnd::log::warn("ui: a controller is already presented here, or the new one is in use");
        return;
    }
    Window* window = presenter->view_ ? presenter->view_->window() : nullptr;
    if (!window) {
        fnd::log::warn("ui: presenting from a controller whose view is in no window");
        return;
    }
    // Set before the new view loads, so its viewDidLoad already sees presentingViewController and
    // isBeingPresented.
    presenter->presented_ = controller;
    controller->presenting_ = keep;
    controller->beingPresented_ = true;
    auto view = controller->view();
    gfx::Rect frame = presentationFrame(*window);
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    if (!animated) {
        // Without animation the view goes straight to its final frame, and everything, completion
        // included, finishes before this returns.
        view->setFrame(frame);
        window->addSubview(view);
        presenter->finishPresentation(false, std::move(completion));
        return;
    }
    // The start position is set outside animation even when this call runs inside another animate
    // block; only the move up animates.
    View::performWithoutAnimation([&] { view->setFrame(below(frame, *window)); });
    window->addSubview(view);
    View::animate(
        kPresentationDuration, [&] { view->setFrame(frame); },
        fnd::bindWeak(keep, &ViewController::finishPresentation, true, std::move(completion)));
}

void ViewController::finishPresentation(bool, std::function<void()> completion) {
    auto controller = presented_;
    // A dismissal during the slide already finished the presentation; the later call from the
    // animation returns here, and its completion never runs.
    if (!controller || !controller->beingPresented_) return;
    // Holds the presenter through the hooks and the completion.
    auto keep = shared_from_this();
    controller->beingPresented_ = false;
    // Covered for good: the presenting view leaves the window until the dismissal.
    if (view_) {
        // Superview and index are remembered so the dismissal puts the view back at the same place
        // among its siblings.
        if (auto parent = view_->superview()) {
            hiddenSuperview_ = parent;
            const auto& siblings = parent->subviews();
            hiddenIndex_ =
                std::size_t(std::find(siblings.begin(), siblings.end(), view_) - siblings.begin());
            view_->removeFromSuperview();
        }
    }
    endAppearanceTransition();
    controller->endAppearanceTransition();
    if (completion) completion();
}

void ViewController::dismissViewControllerAnimated_completion(bool animated,
                                                              std::function<void()> completion) {
    std::shared_ptr<ViewController> presenter;
    // Either side can dismiss: the presenter itself, or the presented controller or a child of it
    // through presentingViewController.
    if (presented_)
        presenter = std::static_pointer_cast<ViewController>(shared_from_this());
    else
        presenter = presentingViewController();
    if (!presenter || !presenter->presented_) return;
    auto controller = presenter->presented_;
    // A second dismissal while one is running is ignored.
    if (controller->beingDismissed_) return;
    // What the presented controller presents in turn goes first, at once.
    if (controller->presented_) controller->dismissViewControllerAnimated_completion(false);
    // A dismissal mid-slide first ends the presentation at once, so its did hooks come before the
    // will hooks of leaving.
    if (controller->beingPresented_) presenter->finishPresentation(false, nullptr);
    controller->beingDismissed_ = true;
    // The presenting view comes back under the presented one.
    if (presenter->view_ && !presenter->view_->superview()) {
        if (auto parent = presenter->hiddenSuperview_.lock())
            parent->insertSubview_atIndex(presenter->view_, presenter->hiddenIndex_);
    }
    controller->beginAppearanceTransition(false, animated);
    presenter->beginAppearanceTransition(true, animated);
    auto view = controller->viewIfLoaded();
    Window* window = view ? view->window() : nullptr;
    // Also unanimated when the presented view is not loaded or is in no window, since there is
    // nothing to slide.
    if (!animated || !window) {
        presenter->finishDismissal(false, std::move(completion));
        return;
    }
    gfx::Rect gone = below(view->frame(), *window);
    View::animate(
        kPresentationDuration, [&] { view->setFrame(gone); },
        fnd::bindWeak(presenter, &ViewController::finishDismissal, true, std::move(completion)));
}

void ViewController::finishDismissal(bool, std::function<void()> completion) {
    auto controller = presented_;
    if (!controller || !controller->beingDismissed_) return;
    auto keep = shared_from_this();
    if (controller->view_) controller->view_->removeFromSuperview();
    // Links are cut before the did hooks, so those see the controller no longer presented.
    presented_ = nullptr;
    controller->presenting_.reset();
    controller->beingDismissed_ = false;
    controller->endAppearanceTransition();
    endAppearanceTransition();
    if (completion) completion();
}

}  // namespace ui

namespace ui {

bool ViewController::accessibilityPerformEscape() {
    if (auto back = backButton(); back && back->window() && back->isEnabled()) {
        bool shown = true;
        // Any hidden or fully transparent view on the way up counts as not shown, so a button
        // inside a view of alpha 0 falls through to dismissal.
        for (const View* v = back.get(); v && shown; v = v->superview().get())
            shown = !v->isHidden() && v->alpha() > 0;
        if (shown) {
            // The button's action may dismiss or release this controller; keep holds it until the
            // send returns.
            auto keep = shared_from_this();
            // Sent as a tap, so the action runs exactly as for the button, including any
            // confirmation.
            back->sendActionsForControlEvents(ControlEvent::TouchUpInside);
            return true;
        }
    }
    // Only the presented controller itself answers: a screen inside it leaves its navigation
    // first.
    auto presenting = presentingViewController();
    if (!presenting || presenting->presentedViewController().get() != this) return false;
    // A repeated escape during the slide out is taken but starts nothing new.
    if (isBeingDismissed()) return true;
    dismissViewControllerAnimated_completion(true);
    return true;
}

}  // namespace ui
