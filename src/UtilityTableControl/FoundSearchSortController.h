#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UtilityTableControl/SearchSortControllerBase.h"
#include "general/nav_request_delegate.h"

namespace zorvan {

// The style result list of people.
class FoundSearchSortController : public SearchSortControllerBase {
  public:
};

}  // namespace zorvan
