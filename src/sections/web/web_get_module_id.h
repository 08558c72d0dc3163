#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.moduletongji": module statistics with "pid", "mid", "dmid", "vid",
// "jid" and "rm" as text ("" when absent).
class web_get_module_id : public web_get_obj_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
