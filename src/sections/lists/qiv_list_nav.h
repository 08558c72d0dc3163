#pragma once

#include "kit/base_model_nav_ctl.h"

namespace zorvan {

// The list section's navigation. Asked for the list section while it shows, it goes back to
// its first screen; closing its only screen hides it.
class qiv_list_nav : public base_model_nav_ctl {
  public:
    void viewDidLoad() override;
    void show_wai_web_view() override;
    void close_view() override;
};

}  // namespace zorvan
