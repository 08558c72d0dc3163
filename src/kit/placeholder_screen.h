#pragma once

#include <memory>

#include "kit/base_nav_swipe_view_controller.h"

namespace ui {
class Label;
}  // namespace ui

namespace zorvan {

// Holds the place of a screen whose subsystem comes later: it keeps the data and delegates the
// callers set, and draws its class's name in the middle of a plain page so a picture of the
// application shows which screen is there.
class placeholder_screen : public base_nav_swipe_view_controller {
  public:
    void viewDidLoad() override;

    // The label that shows the class's name (after the view has loaded).
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_; }

  private:
    std::shared_ptr<ui::Label> titleLabel_;
};

}  // namespace zorvan
