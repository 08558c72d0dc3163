#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// Posts the Mine page's statistics and opens the mine tab. No page reaches it.
class web_call_mine_ctl : public web_get_obj_view_ctl_temp {
  public:
    void execute() override;
    void init_my_info_view() {}
};

}  // namespace zorvan
