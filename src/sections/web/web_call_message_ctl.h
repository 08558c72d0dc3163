#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.chat": the chat screen with "receiverid" ("receivername").
class web_call_message_ctl : public web_get_obj_view_ctl_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
