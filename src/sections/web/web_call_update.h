#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// Answers the signed-in user id, "0" signed out. No page reaches it.
class web_call_update : public web_call_obj_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
