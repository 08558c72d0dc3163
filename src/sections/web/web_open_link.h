#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.openlink": the link router opens "url".
class web_open_link : public web_get_obj_view_ctl_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
