#pragma once

#include <memory>
#include <vector>

#include "gfx/geometry.h"

namespace ui {

class PopoverController;
class View;
class ViewController;

// Numbered as on the phone platform.
enum class PopoverArrowDirection : unsigned { Up = 1, Down = 2, Left = 4, Right = 8, Any = 15 };

class PopoverControllerDelegate {
  public:
    virtual ~PopoverControllerDelegate() = default;
    // Asked before a touch outside the popover closes it.
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    // Told after a touch outside closed it (not after dismissPopoverAnimated).
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

// Shows a controller's view in a floating panel over the window. While it shows, a touch
// anywhere else in the window closes it (when the delegate agrees), except on the pass-through
// views, which get their touches as usual. The panel sits below the rectangle it points to
// (the arrow's direction is kept but not drawn), kept inside the window.
class PopoverController {
  public:
    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController();
    PopoverController(const PopoverController&) = delete;
    PopoverController& operator=(const PopoverController&) = delete;

    const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> d) { delegate_ = std::move(d); }
    gfx::Size popoverContentSize() const { return contentSize_; }
    void setPopoverContentSize(gfx::Size size) { contentSize_ = size; }
    const std::vector<std::weak_ptr<View>>& passthroughViews() const { return passthrough_; }
    void setPassthroughViews(std::vector<std::weak_ptr<View>> views) {
        passthrough_ = std::move(views);
    }
    bool isPopoverVisible() const { return panel_ != nullptr; }
    PopoverArrowDirection arrowDirection() const { return arrow_; }
    // The panel's frame in window coordinates while it shows.
    gfx::Rect panelFrame() const;

    // Nothing happens when `view` is in no window or the popover already shows.
    void presentPopoverFromRect_inView_permittedArrowDirections_animated(
        const gfx::Rect& rect, View& view, PopoverArrowDirection arrows, bool animated);
    void dismissPopoverAnimated(bool animated);

  private:
    class Backdrop;
    void outsideTouch();

    std::shared_ptr<ViewController> content_;
    std::weak_ptr<PopoverControllerDelegate> delegate_;
    gfx::Size contentSize_{320, 480};
    std::vector<std::weak_ptr<View>> passthrough_;
    std::shared_ptr<Backdrop> backdrop_;
    std::shared_ptr<View> panel_;
    PopoverArrowDirection arrow_ = PopoverArrowDirection::Up;
};

}  // namespace ui
