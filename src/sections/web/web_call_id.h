#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.info.login": the signed-in user id ("0" signed out) and the chosen city
// ("101029001" when none is stored).
class web_call_id : public web_call_obj_temp {
  public:
    void execute() override;
    static constexpr const char* kLocationKey = "NET_WORK_LOCATION_ID_KEY";
    static constexpr const char* kDefaultLocation = "101029001";
};

}  // namespace zorvan
