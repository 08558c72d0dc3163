#pragma once

#include "app/base_model_nav_ctl.h"

namespace zorvan {

// The home section's navigation. Besides the shared transitions it opens the people result
// list a search ends with.
class qiv_hot_navigation : public base_model_nav_ctl {
  public:
    // A keyword list for kind 1, else the style list.
    void open_search_view_by_data(const std::shared_ptr<GRSearchSortData>& data) override;
};

}  // namespace zorvan
