#pragma once

#include <string>

namespace zorvan {

// The paging windows of the people lists: "offset,count" as decimal numbers, "0,20" for a fresh
// list. A window that does not parse counts as the first one.
std::string next_paging_window(const std::string& window);
// The window before this one (never below offset 0): what a failed page gives back.
std::string previous_paging_window(const std::string& window);

}  // namespace zorvan
