#pragma once

#include <string>
#include <vector>

#include "ui/web/script_result.h"

typedef struct _GVariant GVariant;

namespace ui::origin_guard {

// The script world the guard runs in: the page's own scripts cannot reach it, so what it reads
// of `location` and of the built-in objects is the document's truth.
inline constexpr const char* kWorld = "zorvan-origin-guard";

// Scripts for the start of every top document, installed once per page: the guard itself in
// its world, and in the page's own world the runner it hands calls to.
const std::string& guardStartScript();
const char* runnerStartScript();

// One call meant for documents of some origins ("scheme://host:port", the port always
// written): `function`, the text of a function expression, is called with `argument` in the
// page's own world; with no function, `argument` is the script run. The engine compiles a text
// once per document and keeps it, so the function stays the same from call to call and what
// changes travels in the argument.
struct Call {
    const std::vector<std::string>& origins;
    const std::string& function;
    const std::string& argument;
};

// The body run in the guard's world for every call, the same text each time: it hands the call
// to the page's own world only when the main frame's document, at the moment it runs, is of one
// of the origins, and answers with what happened.
const char* body();
// The call as the body's arguments (a floating a{sv}).
GVariant* arguments(const Call& call);
// What the call itself answered, or a Refused failure when the document was of another origin
// and nothing ran.
ScriptResult unwrap(const ScriptResult& answer);

}  // namespace ui::origin_guard
