#pragma once

#include <string>

namespace ui {

enum class ScriptFailure {
    None,
    Exception,    // the script threw (a syntax error included)
    TimeBudget,   // it ran past the time budget and was stopped
    InvalidText,  // the script text is not UTF-8
    NoContext,    // nothing to run it in
    Refused,      // the document was not of the origins the script was meant for: nothing ran
};

// The outcome of running a script. `text` is the result as the page's web view reports it:
// a string as is, a number or boolean as text, anything else "".
struct ScriptResult {
    ScriptFailure failure = ScriptFailure::None;
    std::string text;
    std::string error;  // what went wrong, with the line where known

    bool ok() const { return failure == ScriptFailure::None; }
};

}  // namespace ui
