#pragma once

#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.debug": stores the parameters as the debug settings (user default
// "debug") for pages opened later, but only when "url" and any "wifi_url" are https addresses
// of the service's own origins: a page may not point the application elsewhere.
class web_get_debug_mode : public web_get_obj_temp {
  public:
    void execute() override;
};

}  // namespace zorvan
