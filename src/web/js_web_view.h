#pragma once

#include <memory>

#include "fnd/object.h"

namespace zorvan {

class individual_cache;

// The web view host. So far only the process's local web resource cache is here.
class js_web_view : public fnd::Object {
  public:
    // Created once under a once-only guard.
    static std::shared_ptr<individual_cache> return_share_instance_cache();
};

}  // namespace zorvan
