#pragma once

#include <memory>
#include <string>

#include "kit/base_nav_swipe_view_controller.h"
#include "kit/kitrel_top_bar.h"
#include "kit/nav_request_delegate.h"

namespace zorvan {

// The base of the settings page and its pages: a grey page under a top bar whose back button,
// like a right swipe, closes the page by asking back_delegate (the navigation that pushed it)
// to close_view. Main thread.
class my_set_base_view_ctl : public base_nav_swipe_view_controller, public qiv_top_bar_delegate {
  public:
    // Sends close_view to back_delegate.
    void back();
    void close_view() override { back(); }
    void qiv_top_bar_select_left() override { close_view(); }

    const nav_request_ref& back_delegate() const { return back_delegate_; }
    void setBack_delegate(nav_request_ref value) { back_delegate_ = std::move(value); }
    const std::shared_ptr<kitrel_top_bar>& topBar() const { return topBar_; }

  protected:
    // Greys the page and adds the top bar with the back button and the title, 88 design units
    // high below the status bar (from system version 7). Answers the bar's bottom in points.
    float addTopBar(const std::string& title);
    // Height of the status bar the bar sits under: 0 before system version 7.
    static float statusBarOffset();

  private:
    nav_request_ref back_delegate_;
    std::shared_ptr<kitrel_top_bar> topBar_;
};

}  // namespace zorvan
