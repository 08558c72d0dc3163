#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/view_controller.h"

namespace ui {

class NavigationController;
class NavigationBar;

// Told before and after a controller comes to the top of the stack and shows.
class NavigationControllerDelegate {
  public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationController_willShowViewController_animated(NavigationController&,
                                                                      ViewController&, bool) {}
    virtual void navigationController_didShowViewController_animated(NavigationController&,
                                                                     ViewController&, bool) {}
};

// A stack of screens under a navigation bar. The stack's controllers are its children; only
// the top one's view is in the content area (below the bar, or the whole view while the bar
// is hidden). While the navigation controller is on screen a push or a pop calls, in order:
// the delegate's willShow, viewWillDisappear of the screen going, viewWillAppear of the one
// coming, then at the end (after kTransitionDuration on the clock when animated)
// viewDidDisappear, viewDidAppear and the delegate's didShow. A push or pop during a running
// transition first finishes that one. The bar's back button pops.
class NavigationController : public ViewController {
  public:
    static constexpr double kTransitionDuration = 0.35;

    NavigationController();
    ~NavigationController() override;

    void initWithRootViewController(std::shared_ptr<ViewController> root);
    // Pops the top screen when there is one below it, as its back button does; otherwise as
    // any controller (dismissed when presented).
    bool accessibilityPerformEscape() override;
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);

    const std::weak_ptr<NavigationControllerDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers_animated(std::vector<std::shared_ptr<ViewController>> controllers,
                                     bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // The top controller, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController_animated(std::shared_ptr<ViewController> controller, bool animated);
    // The controller taken off; nullptr at the root.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The controllers taken off, bottom first; none when the controller is not in the stack.
    std::vector<std::shared_ptr<ViewController>> popToViewController_animated(
        const ViewController* controller, bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden_animated(hidden, false); }
    void setNavigationBarHidden_animated(bool hidden, bool animated);
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden) { toolbarHidden_ = hidden; }
    bool isTransitioning() const { return transition_ != nullptr; }

    void loadView() override;
    // The delegate also hears willShow and didShow for the top controller as the navigation
    // controller itself comes on screen.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

  private:
    class Container;
    friend class Container;
    struct Transition;

    // Moves from the current top to `to`, with the stack already changed to `stack`.
    void transition(std::shared_ptr<ViewController> to,
                    std::vector<std::shared_ptr<ViewController>> stack, bool push, bool animated);
    void finishTransition();
    void syncBarItems();
    gfx::Rect contentFrame() const;
    void layoutContainer();
    bool isOnScreen() const;

    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<View> content_;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    std::unique_ptr<Transition> transition_;
    std::uint64_t transitionSerial_ = 0;
};

}  // namespace ui
