/*
 * Keeps a stack of child view controllers, mirrors their navigation items into a NavigationBar,
 * and shows only the top controller's view inside a clipping content view that sits in a Container
 * under the bar. Every stack change goes through transition. It works out which controllers were
 * added and removed, updates stack_ and the bar at once, and either finishes at once or slides the
 * views and finishes from the animation's completion. finishTransition does the late work:
 * detaching the old view, ending appearance calls, parent-child callbacks and the delegate's
 * didShow. transitionSerial_ makes stale animation completions do nothing, and the Container
 * reaches the controller through a raw pointer that the destructor clears.
 */
#include "ui/navigation_controller.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/navigation_bar.h"
#include "ui/navigation_item.h"
#include "ui/screen.h"
#include "ui/view.h"
#include "ui/window.h"

namespace ui {

// The navigation controller's view: the bar over the content area.
class NavigationController::Container : public View {
  public:
    // owner_ is a raw pointer; the controller's destructor calls detach, so a container that
    // outlives it stops forwarding layout.
    explicit Container(NavigationController* owner, const gfx::Rect& frame)
        : View(frame), owner_(owner) {}
    void detach() { owner_ = nullptr; }

  protected:
    void layoutSubviews() override {
        if (owner_) owner_->layoutContainer();
    }

  private:
    NavigationController* owner_;
};

struct NavigationController::Transition {
    std::shared_ptr<ViewController> from;
    std::shared_ptr<ViewController> to;
    std::vector<std::shared_ptr<ViewController>> removed;
    std::vector<std::shared_ptr<ViewController>> added;
    // Set only when appearance calls were begun, so finishTransition ends exactly those.
    bool visible = false;
    bool animated = false;
};

// ---- ViewController's side -----------------------------------------------------------------

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Returns the nearest NavigationController among the ancestors, or null.
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(parent)) return nav;
    return nullptr;
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    // Created on first use and then always the same object; the bar's title fallback matches
    // controllers by this pointer.
    if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>();
    return navigationItem_;
}

// ---- Set-up --------------------------------------------------------------------------------

NavigationController::NavigationController() = default;

NavigationController::~NavigationController() {
    // Detaches the view only when it is loaded and is a Container.
    if (auto* container = dynamic_cast<Container*>(viewIfLoaded().get())) container->detach();
}

bool NavigationController::accessibilityPerformEscape() {
    if (viewControllers().size() > 1) {
        popViewControllerAnimated(true);
        return true;
    }
    return ViewController::accessibilityPerformEscape();
}

void NavigationController::initWithRootViewController(std::shared_ptr<ViewController> root) {
    if (!root) return;
    // Replaces the whole stack with the root, without animation; a null root leaves the stack as
    // it was.
    setViewControllers_animated({std::move(root)}, false);
}

std::shared_ptr<NavigationController> NavigationController::create(
    std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>();
    nav->initWithRootViewController(std::move(root));
    return nav;
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    if (!bar_) {
        bar_ = std::make_shared<NavigationBar>();
        std::weak_ptr<NavigationController> weak =
            std::static_pointer_cast<NavigationController>(weak_from_this().lock());
        // The back button pops through a weak pointer, so the bar does not keep the controller
        // alive.
        bar_->setBackAction(
            fnd::bindWeak(weak, &NavigationController::popViewControllerAnimated, true));
        // Finds the stack controller whose navigation item is this exact object and gives its
        // title. The result is empty when none matches or the controller is gone.
        bar_->setTitleFallback([weak](const NavigationItem& item) -> std::string {
            auto nav = weak.lock();
            if (!nav) return "";
            for (const auto& c : nav->stack_)
                if (c->navigationItem().get() == &item) return c->title();
            return "";
        });
        // Fills the new bar with the current stack's items.
        syncBarItems();
    }
    return bar_;
}

void NavigationController::loadView() {
    auto container = std::make_shared<Container>(this, Screen::main().applicationFrame());
    container->setAutoresizingMask(AutoresizingMask::FlexibleWidth |
                                   AutoresizingMask::FlexibleHeight);
    container->setBackgroundColor(gfx::Color::whiteColor());
    content_ = std::make_shared<View>(container->bounds());
    // Clipping keeps sliding views from drawing outside the content area.
    content_->setClipsToBounds(true);
    container->addSubview(content_);
    // Added after content_, so the bar lies on top of it.
    container->addSubview(navigationBar());
    setView(container);
    // The top view is placed directly, without a transition or appearance calls.
    if (auto top = topViewController()) {
        auto view = top->view();
        view->setAutoresizingMask(AutoresizingMask::FlexibleWidth |
                                  AutoresizingMask::FlexibleHeight);
        content_->addSubview(view);
    }
    layoutContainer();
}

gfx::Rect NavigationController::contentFrame() const {
    gfx::Rect b = viewIfLoaded() ? viewIfLoaded()->bounds() : gfx::Rect{};
    // With the bar hidden, the content fills the whole view.
    if (barHidden_) return b;
    float top = 0;
    // From system version 7 the bar sits under the status bar when the view reaches the top.
    if (Screen::main().systemMajorVersion() >= 7 && !Application::shared().isStatusBarHidden() &&
        viewIfLoaded()) {
        float y = viewIfLoaded()->convertPoint_toView({0, 0}, nullptr).y;
        // For example, with a 20-point status bar and the view at window y 0, top is 20 and the
        // content starts at 64. With the view at y 20, top is 0 and the content starts at 44.
        top = std::max(0.0f, Screen::main().statusBarHeight() - y);
    }
    float barBottom = top + NavigationBar::kHeight;
    // The height is clamped so a short view gives an empty area, not a negative one.
    return {b.x(), b.y() + barBottom, b.width(), std::max(0.0f, b.height() - barBottom)};
}

void NavigationController::layoutContainer() {
    auto view = viewIfLoaded();
    if (!view || !content_) return;
    gfx::Rect content = contentFrame();
    gfx::Rect b = view->bounds();
    // bar_ exists here because loadView creates it before content_ is used.
    bar_->setHidden(barHidden_);
    if (!barHidden_)
        bar_->setFrame(
            {b.x(), content.y() - NavigationBar::kHeight, b.width(), NavigationBar::kHeight});
    content_->setFrame(content);
    // During a transition the top view's frame is left to the transition and its animation.
    if (!transition_)
        if (auto top = topViewController(); top && top->isViewLoaded())
            top->viewIfLoaded()->setFrame(content_->bounds());
}

void NavigationController::setNavigationBarHidden_animated(bool hidden, bool animated) {
    // Before the view loads only the flag changes; loadView applies it through layoutContainer.
    if (hidden == barHidden_) return;
    barHidden_ = hidden;
    if (!isViewLoaded()) return;
    if (animated)
        View::animate(0.2, [this] { layoutContainer(); });
    else
        layoutContainer();
}

void NavigationController::syncBarItems() {
    if (!bar_) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& c : stack_)
        items.push_back(c->navigationItem());
    // One item per controller, bottom first, so the bar's top item is the stack's top.
    bar_->setItems_animated(std::move(items), false);
}

void NavigationController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto top = topViewController();
    // Skipped during a transition, which reports willShow itself.
    if (auto d = delegate_.lock(); d && top && !transition_)
        d->navigationController_willShowViewController_animated(*this, *top, animated);
}

void NavigationController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    auto top = topViewController();
    if (!top || transition_) return;
    // The top screen has appeared before the delegate hears that it shows (as after a push);
    // the forwarding that follows finds it appeared already.
    if (top->isViewLoaded() && top->viewIfLoaded()->isDescendantOfView(viewIfLoaded().get()))
        top->endAppearanceTransition();
    if (auto d = delegate_.lock())
        d->navigationController_didShowViewController_animated(*this, *top, animated);
}

bool NavigationController::isOnScreen() const {
    // Only a fully appeared controller counts, so transitions made while it is still appearing or
    // disappearing make no appearance or delegate calls.
    return appearance() == Appearance::Appeared;
}

// ---- The stack -----------------------------------------------------------------------------

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (top)
        if (auto presented = top->presentedViewController()) return presented;
    return top;
}

void NavigationController::pushViewController_animated(std::shared_ptr<ViewController> controller,
                                                       bool animated) {
    finishTransition();
    // Ignores null, the controller itself, a controller already in the stack, and one that already
    // has a parent.
    if (!controller || controller.get() == this) return;
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    if (controller->parentViewController()) return;
    auto stack = stack_;
    stack.push_back(controller);
    transition(std::move(controller), std::move(stack), true, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    finishTransition();
    // The root stays; a stack of one or none pops nothing.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    auto stack = stack_;
    stack.pop_back();
    auto to = stack.back();
    transition(std::move(to), std::move(stack), false, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController_animated(
    const ViewController* controller, bool animated) {
    finishTransition();
    auto it = std::find_if(stack_.begin(), stack_.end(),
                           [&](const auto& c) { return c.get() == controller; });
    // Nothing pops when the controller is not in the stack or is already on top. For example, with
    // stack [A,B,C,D] and target B, the result is [C,D] and the stack becomes [A,B].
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    std::vector<std::shared_ptr<ViewController>> stack(stack_.begin(), it + 1);
    auto to = stack.back();
    transition(std::move(to), std::move(stack), false, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
    if (stack_.empty()) return {};
    return popToViewController_animated(stack_.front().get(), animated);
}

void NavigationController::setViewControllers_animated(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    finishTransition();
    // Null entries are dropped; an empty list leaves the stack as it is.
    std::erase(controllers, nullptr);
    if (controllers.empty()) return;
    auto to = controllers.back();
    // The move counts as a push when the new top is not in the current stack. For example, [A,B]
    // to [A,B,C] pushes and [A,B] to [A] pops.
    bool push = std::find(stack_.begin(), stack_.end(), to) == stack_.end();
    transition(std::move(to), std::move(controllers), push, animated);
}

void NavigationController::transition(std::shared_ptr<ViewController> to,
                                      std::vector<std::shared_ptr<ViewController>> stack, bool push,
                                      bool animated) {
    // Holds the controller alive through the delegate and appearance calls below.
    auto keep = weak_from_this().lock();
    auto t = std::make_unique<Transition>();
    t->from = topViewController();
    t->to = to;
    t->animated = animated;
    for (const auto& c : stack)
        if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) t->added.push_back(c);
    for (const auto& c : stack_)
        if (std::find(stack.begin(), stack.end(), c) == stack.end()) t->removed.push_back(c);
    // Children are added now; their didMove calls wait for finishTransition.
    for (const auto& c : t->added)
        addChildViewController(c);
    stack_ = std::move(stack);
    syncBarItems();
    // Before the view loads, or when the top stays the same, the transition finishes at once. No
    // appearance calls are made then, only the parent changes.
    if (!isViewLoaded() || t->from == to) {
        transition_ = std::move(t);
        finishTransition();
        return;
    }
    t->visible = isOnScreen();
    auto from = t->from;
    if (t->visible) {
        if (auto d = delegate_.lock())
            d->navigationController_willShowViewController_animated(*this, *to, animated);
        if (from) from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    auto toView = to->view();
    toView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    gfx::Rect frame = content_->bounds();
    auto fromView = from ? from->viewIfLoaded() : nullptr;
    // Set without animation, so the view does not animate from an old frame inside an enclosing
    // animation.
    View::performWithoutAnimation([&] { toView->setFrame(frame); });
    // On a pop the incoming view goes below the outgoing one, which then slides off over it.
    if (push || !fromView || fromView->superview() != content_)
        content_->addSubview(toView);
    else
        content_->insertSubview_belowSubview(toView, fromView.get());
    bool animate = animated && t->visible && View::areAnimationsEnabled();
    transition_ = std::move(t);
    // Both a new transition and finishTransition bump the serial, so an older animation's
    // completion finds a different value and does nothing.
    std::uint64_t serial = ++transitionSerial_;
    if (!animate) {
        finishTransition();
        return;
    }
    float w = frame.width();
    // On a 320-wide push, the new view starts at x 320 and the old one ends at about -106.7. A pop
    // starts the new view at -106.7 and sends the old one to 320.
    View::performWithoutAnimation([&] { toView->setFrame(frame.offset(push ? w : -w / 3, 0)); });
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(keep);
    View::animate(
        kTransitionDuration,
        [&] {
            toView->setFrame(frame);
            if (fromView) fromView->setFrame(frame.offset(push ? -w / 3 : w, 0));
        },
        [weak, serial](bool) {
            auto self = weak.lock();
            if (self && self->transitionSerial_ == serial) self->finishTransition();
        });
}

void NavigationController::finishTransition() {
    if (!transition_) return;
    auto keep = weak_from_this().lock();
    // transition_ is cleared first, so calls made from the callbacks below see no running
    // transition.
    auto t = std::move(transition_);
    // Cancels the completion of any animation still running.
    ++transitionSerial_;
    if (t->from && t->from != t->to) {
        // The old view is removed only if it is still in the content area, and its frame is reset
        // for later reuse.
        if (auto fromView = t->from->viewIfLoaded();
            fromView && fromView->superview() == content_) {
            fromView->removeFromSuperview();
            View::performWithoutAnimation([&] { fromView->setFrame(content_->bounds()); });
        }
    }
    // Snaps the new view into place when a transition is cut short.
    if (t->to && content_)
        if (auto toView = t->to->viewIfLoaded())
            View::performWithoutAnimation([&] { toView->setFrame(content_->bounds()); });
    if (t->visible) {
        if (t->from) t->from->endAppearanceTransition();
        t->to->endAppearanceTransition();
    }
    // Removed controllers get willMove(nullptr) before leaving; added ones hear didMove only now
    // that the move is done.
    for (const auto& c : t->removed) {
        c->willMoveToParentViewController(nullptr);
        c->removeFromParentViewController();
    }
    for (const auto& c : t->added)
        c->didMoveToParentViewController(this);
    if (t->visible)
        if (auto d = delegate_.lock())
            d->navigationController_didShowViewController_animated(*this, *t->to, t->animated);
}

}  // namespace ui
