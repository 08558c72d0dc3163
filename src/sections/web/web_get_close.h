#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.back": the page screen closes.
class web_get_close : public web_get_obj_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
