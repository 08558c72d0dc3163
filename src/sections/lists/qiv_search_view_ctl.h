#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "kit/base_nav_swipe_view_controller.h"
#include "kit/kitrel_top_bar.h"
#include "kit/nav_request_delegate.h"
#include "sections/lists/qiv_hot_search_bar.h"

namespace zorvan {

// A plain search page: a search bar on grey. The bar's back button closes the page through
// nav_delegate; its search button hands the typed word to search_delegate's
// open_search_view_by_data as a hand-over record for the style result list (kind 0, no
// style), which titles itself with the word and searches by it.
class qiv_search_view_ctl : public base_nav_swipe_view_controller, public qiv_top_bar_delegate {
  public:
    static constexpr const char* kTitle = "搜索模特";

    // Gives the view the frame and builds the bar across its top.
    void init_with_frame(const gfx::Rect& frame);

    nav_request_ref nav_delegate;
    nav_request_ref search_delegate;

    const std::shared_ptr<qiv_hot_search_bar>& searchBar() const { return searchBar_; }

    void close_view() override;
    void qiv_top_bar_select_left() override;
    void qiv_top_bar_select_right(const nlohmann::json& info) override;

  private:
    std::shared_ptr<qiv_hot_search_bar> searchBar_;
};

}  // namespace zorvan
