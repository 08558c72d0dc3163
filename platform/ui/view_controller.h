#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/responder.h"

namespace ui {

class Control;
class View;
class NavigationController;
class NavigationItem;

// Numbered as on the phone platform; kept for the screens that set them.
enum class ModalTransitionStyle {
    CoverVertical = 0,
    FlipHorizontal = 1,
    CrossDissolve = 2,
    PartialCurl = 3,
};
enum class ModalPresentationStyle {
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
};

// Owns one screen's view, loaded on first use (loadView, then viewDidLoad), and hears when the
// view appears and disappears. Controllers nest: a container adds children and forwards the
// appearance calls to those whose views are inside its own.
class ViewController : public Responder {
  public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController();
    ~ViewController() override;

    // The view, loaded now when it is not yet.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    const std::shared_ptr<View>& viewIfLoaded() const { return view_; }
    void setView(std::shared_ptr<View> view);

    const std::string& title() const { return title_; }
    virtual void setTitle(std::string title) { title_ = std::move(title); }

    // Containment.
    std::shared_ptr<ViewController> parentViewController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
        return children_;
    }
    // Adds the child (calling its willMoveToParentViewController); the container puts the
    // child's view in place and then calls the child's didMoveToParentViewController.
    void addChildViewController(std::shared_ptr<ViewController> child);
    // Takes the controller from its parent (calling didMoveToParentViewController(nullptr));
    // the container first calls willMoveToParentViewController(nullptr).
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent);
    virtual void didMoveToParentViewController(ViewController* parent);

    // Appearance transitions: a begin and its end give viewWill… and viewDid… once each; a
    // begin towards the state the controller is already in or going to is ignored.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    Appearance appearance() const { return appearance_; }

    // Hooks. The appearance hooks are also called directly by some screens.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning();
    virtual bool prefersStatusBarHidden() const { return false; }

    std::shared_ptr<Responder> nextResponder() const override;
    // The escape gesture presses the screen's back button when it names one and it is on
    // screen and enabled; otherwise a presented controller (or one inside it) is dismissed,
    // animated.
    bool accessibilityPerformEscape() override;

    // The button a screen draws for leaving it, where it has no navigation bar back item.
    // Named once (held weakly), the escape gesture presses it, so Escape leaves the screen
    // exactly as the button does, a confirmation it asks for included.
    std::shared_ptr<Control> backButton() const { return backButton_.lock(); }
    void setBackButton(std::weak_ptr<Control> button) { backButton_ = std::move(button); }

    // Modal presentation (view_controller_presentation.cpp). The presented controller's view
    // covers the window of the presenting one, sliding up from the bottom over
    // kPresentationDuration when animated; once it is in place the presenting view leaves the
    // window, and comes back when it is dismissed. The appearance calls come in the order
    // viewWillDisappear of the screen going, viewWillAppear of the one coming, then (at the end
    // on the clock) viewDidDisappear and viewDidAppear likewise, then the completion. The
    // presenting controller is the outermost parent of the one asked; presenting while it
    // already presents does nothing. Dismissing from either side closes the presented one
    // (and any it presents in turn).
    static constexpr double kPresentationDuration = 0.4;
    void presentViewController_animated_completion(std::shared_ptr<ViewController> controller,
                                                   bool animated,
                                                   std::function<void()> completion = {});
    void dismissViewControllerAnimated_completion(bool animated,
                                                  std::function<void()> completion = {});
    void presentModalViewController_animated(std::shared_ptr<ViewController> controller,
                                             bool animated);
    void dismissModalViewControllerAnimated(bool animated);
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const;
    std::shared_ptr<ViewController> modalViewController() const { return presented_; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { presentationStyle_ = style; }

    // Navigation (navigation_controller.cpp): the nearest navigation controller among the
    // parents, and the item its bar shows for this controller (made on first use).
    std::shared_ptr<NavigationController> navigationController() const;
    const std::shared_ptr<NavigationItem>& navigationItem();
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }

    // A controller laid over another's view with no other owner (a panel shown from a
    // command) keeps itself while shown. It lets go when it closes, or when the view it lies
    // in goes away while it is shown: nothing can close it then.
    void keepItselfWhileShown();
    // Lets go on a later turn of the main queue (the caller may be running inside it).
    void letGoOfItself();
    bool keepsItself() const { return static_cast<bool>(keptWhileShown_); }

  private:
    std::shared_ptr<View> view_;
    std::shared_ptr<ViewController> keptWhileShown_;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::string title_;
    Appearance appearance_ = Appearance::Disappeared;
    bool animated_ = false;
    bool loading_ = false;

    // Presentation and navigation state.
    void finishPresentation(bool animated, std::function<void()> completion);
    void finishDismissal(bool animated, std::function<void()> completion);
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::weak_ptr<View> hiddenSuperview_;  // where the presenting view goes back to
    std::size_t hiddenIndex_ = 0;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::weak_ptr<Control> backButton_;
    bool hidesBottomBar_ = false;
};

}  // namespace ui
