#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// A view command without work of its own; no page reaches it.
class web_call_camera : public web_get_obj_view_ctl_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
