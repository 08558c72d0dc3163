#pragma once

#include <utility>

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.switchtopage": "act" the list tab, "hot" home, "msg" messages,
// "mine" mine; any other page (case counts) does nothing.
class web_get_switch : public web_get_obj_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
