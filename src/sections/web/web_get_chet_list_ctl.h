#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.openchatlist": the messages tab.
class web_get_chet_list_ctl : public web_get_obj_view_ctl_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
