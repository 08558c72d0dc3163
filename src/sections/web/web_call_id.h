#pragma once

#include "base/defaults_keys.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.info.login": the signed-in user id ("0" signed out) and the chosen city
// ("101029001" when none is stored).
class web_call_id : public web_call_obj_temp {
  public:
    void execute() override;
    static constexpr const char* kLocationKey = defaults_keys::kLocationId;
    static constexpr const char* kDefaultLocation = "101029001";
};

}  // namespace zorvan
