#pragma once

#include <memory>

#include "kit/QVStatisticsViewControllerBase.h"

namespace ui {
class SwipeGestureRecognizer;
}  // namespace ui

namespace zorvan {

// A screen that closes when the user swipes right across it. The recogniser belongs to the
// view; the screen only refers to it, and takes it off the view when the screen goes away.
class base_nav_swipe_view_controller : public QVStatisticsViewControllerBase {
  public:
    ~base_nav_swipe_view_controller() override;

    void viewDidLoad() override;

    // Closes the screen. The base does nothing; pushed screens pop or dismiss themselves.
    virtual void close_view() {}
    void handleSwipes(ui::SwipeGestureRecognizer& recognizer);

    std::shared_ptr<ui::SwipeGestureRecognizer> ges() const { return ges_.lock(); }

  private:
    std::weak_ptr<ui::SwipeGestureRecognizer> ges_;
};

}  // namespace zorvan
