#pragma once

#include <string>
#include <vector>

#include "ui/web/script_result.h"

namespace ui::origin_guard {

// The script world the guard runs in: the page's own scripts cannot reach it, so what it reads
// of `location` and of the built-in objects is the document's truth.
inline constexpr const char* kWorld = "zorvan-origin-guard";

// A script for that world that hands `script` to the page's own world only when the main
// frame's document, at the moment it runs, is of one of the origins ("scheme://host:port", the
// port always written), and answers with what happened.
std::string wrap(const std::string& script, const std::vector<std::string>& origins);
// What running `script` itself would have answered, or a Refused failure when the document was
// of another origin and nothing ran.
ScriptResult unwrap(const ScriptResult& answer);

}  // namespace ui::origin_guard
