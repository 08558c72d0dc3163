#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UtilityTableControl/SearchSortControllerBase.h"
#include "general/nav_request_delegate.h"

namespace zorvan {

// The keyword result list of people.
class KeySearchSortController : public SearchSortControllerBase {
  public:
};

}  // namespace zorvan
