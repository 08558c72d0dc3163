#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.info.netstatus": {"type": "wifi"}, {"type": "off"} or {"type": "mobile"}.
class web_call_net_work_state : public web_call_obj_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
