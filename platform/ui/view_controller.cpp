/*
 * Loads a controller's view on first request and keeps its links to that view, its parent and its
 * children. Those point back by raw pointers, which this side clears when a link ends. A begin of
 * an appearance transition sets Appearing or Disappearing and calls the will hook, passing on to
 * children whose views lie inside this one; the matching end settles the state and calls the did
 * hook here and in every child.
 */
#include "ui/view_controller.h"

#include <algorithm>

#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // Clears the view's back pointer only while it still names this controller, and nulls each
    // child's parent pointer, since the children may outlive it.
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    for (auto& child : children_)
        child->parent_ = nullptr;
}

std::shared_ptr<View> ViewController::view() {
    if (!view_ && !loading_) {
        // Holds the controller through loadView and viewDidLoad when a shared_ptr owns it.
        auto keep = weak_from_this().lock();
        loading_ = true;
        loadView();
        // An override that sets no view gets the default one, so viewDidLoad runs with a view.
        if (!view_) ViewController::loadView();
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ == view) return;
    if (view_ && view_->viewController_ == this) view_->viewController_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->viewController_ = this;
}

void ViewController::keepItselfWhileShown() {
    keptWhileShown_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::letGoOfItself() {
    // Moving out empties keptWhileShown_ at once, while the last reference drops on a later turn,
    // so the controller is not destroyed inside this call.
    if (keptWhileShown_) fnd::RunLoop::releaseLater(std::move(keptWhileShown_));
}

void ViewController::loadView() {
    auto view = fnd::make<View>(Screen::main().applicationFrame());
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    setView(std::move(view));
}

std::shared_ptr<ViewController> ViewController::parentViewController() const {
    if (!parent_) return nullptr;
    return std::static_pointer_cast<ViewController>(parent_->weak_from_this().lock());
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    // Erasing from the parent's list may drop the last owner; this keeps the controller alive
    // through didMoveToParentViewController.
    auto keep = std::static_pointer_cast<ViewController>(weak_from_this().lock());
    parent_ = nullptr;
    std::erase_if(parent->children_, [&](const auto& c) { return c.get() == this; });
    didMoveToParentViewController(nullptr);
}

void ViewController::willMoveToParentViewController(ViewController*) {}
void ViewController::didMoveToParentViewController(ViewController*) {}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        // A Disappearing controller may turn to Appearing here; its viewDidDisappear then never
        // comes.
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        appearance_ = Appearance::Appearing;
        animated_ = animated;
        // Loads the view so viewWillAppear and the child check below have one.
        view();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared)
            return;
        appearance_ = Appearance::Disappearing;
        animated_ = animated;
        viewWillDisappear(animated);
    }
    // Copied because hooks may add or remove children while the loop runs.
    auto children = children_;
    for (const auto& child : children)
        if (child->view_ && view_ && child->view_->isDescendantOfView(view_.get()))
            child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = weak_from_this().lock();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(animated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(animated_);
    } else {
        return;
    }
    auto children = children_;
    // Children that got no begin sit in a settled state, and the else branch above makes them
    // ignore this end.
    for (const auto& child : children)
        child->endAppearanceTransition();
}

void ViewController::viewWillAppear(bool) {}
void ViewController::viewDidAppear(bool) {}
void ViewController::viewWillDisappear(bool) {}
void ViewController::viewDidDisappear(bool) {}

void ViewController::didReceiveMemoryWarning() {
    auto children = children_;
    for (const auto& child : children)
        child->didReceiveMemoryWarning();
    if (auto presented = presented_) presented->didReceiveMemoryWarning();
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // The chain goes to the superview of the controller's view first, then to the parent
    // controller.
    if (view_ && view_->superview()) return view_->superview();
    return parentViewController();
}

}  // namespace ui
