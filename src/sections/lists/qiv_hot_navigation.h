#pragma once

#include "kit/base_model_nav_ctl.h"
#include "sections/lists/hot_more_and_web_delegate.h"
#include "sections/lists/qiv_hot_city_delegate.h"
#include "sections/lists/qiv_search_view_delegate.h"

namespace zorvan {

// The home section's navigation. Besides the shared transitions it opens the city choice, the
// search page, the people result list a search ends with and the whole of a ranked list.
class qiv_hot_navigation : public base_model_nav_ctl,
                           public hot_more_and_web_delegate,
                           public qiv_hot_city_delegate,
                           public qiv_search_view_delegate {
  public:
    void viewDidLoad() override;
    // Home is already this section: back to its first screen instead of switching.
    void show_qiv_web_view() override;
    // Pops the top screen; with only the first screen left, hides the navigation's view.
    void close_view() override;
    // Offline, the "no network" notice; otherwise the list's "more" address goes to the router.
    void open_hot_more_view_by_data(const std::shared_ptr<GRHotRankData>& data) override;
    // Offline, the "no network" notice; otherwise the style list for kind 0, the keyword list
    // for kind 1, and nothing for any other kind.
    void open_search_view_by_data(const std::shared_ptr<GRSearchSortData>& data) override;
    void open_hot_city_by_data_delegate(
        const nlohmann::json& data, std::weak_ptr<qiv_hot_choose_city_delegate> delegate) override;
    void open_search_view() override;
};

}  // namespace zorvan
