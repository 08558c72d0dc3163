#pragma once

#include <string>

#include "kit/base_nav_swipe_view_controller.h"

namespace zorvan {

// An empty screen shell kept with the single-screen account form; nothing creates it.
class zorvan_register_and_login : public base_nav_swipe_view_controller {
  public:
    void initWithNibName_bundle() { init_login_view(); }
    void init_login_view() {}

    std::string user_id;
    std::string password;
};

}  // namespace zorvan
