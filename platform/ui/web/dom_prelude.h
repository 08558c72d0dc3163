#pragma once

namespace ui {

// The script that builds a window's small DOM. It evaluates to a function that takes the
// native bridge object and, called with the global object as `this`, returns the hooks the
// ScriptContext drives (beginDocument, finishParsing, finishLoading, changeLocation, title,
// location, readyState).
const char* domPreludeSource();

}  // namespace ui
