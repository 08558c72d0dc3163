#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.showbottombar": "show" non-zero shows the main tab bar, 0 hides it.
class web_call_show_bar : public web_call_obj_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
