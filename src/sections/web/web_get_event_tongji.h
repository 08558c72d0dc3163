#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.eventtongji": a user-interface statistics event with "id".
class web_get_event_tongji : public web_get_obj_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
