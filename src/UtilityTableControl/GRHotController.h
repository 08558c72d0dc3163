#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UtilityTableControl/GRHotFoundController.h"
#include "general/nav_request_delegate.h"

namespace zorvan {

// The hot lists screen.
class GRHotController : public GRHotFoundController {
  public:
};

}  // namespace zorvan
