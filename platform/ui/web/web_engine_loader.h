#pragma once

#include <string>
#include <vector>

#include "ui/web/web_page_backend.h"

namespace ui::web_engine_loader {

// The process's web engine. Its module is loaded on the first call only, so a process that
// never makes a web view never starts the engine (it starts threads of its own when loaded).
// nullptr when the module cannot be loaded; `error` then says which files were tried and why
// each failed. Main thread only.
WebEngine* shared(std::string* error = nullptr);

// Where the module is looked for, in order: beside the program, in the library folder beside
// the program's folder, where it is installed; then, in test programs only (those that set
// kBuildTreeVariable), where this build put it.
std::vector<std::string> candidatePaths();

// Set (to anything) by test programs, which run from the build tree without the module
// beside them.
inline constexpr const char* kBuildTreeVariable = "ZORVAN_WEB_ENGINE_FROM_BUILD_TREE";

// Whether a module file may be loaded: a regular file owned by this user or root that nobody
// else can change (not writable by others, nor by a group other than the user's own), in a
// folder nobody else can put another file in its place. `why` says what is wrong.
bool trustedFile(const std::string& path, std::string* why);

// Loads the first of the files that is a trusted engine module and makes its engine with the
// program's own host. Never unloaded: the engine's threads run until the process ends.
WebEngine* load(const std::vector<std::string>& paths, std::string* error);

// Whether the engine's libraries are mapped into this process.
bool engineLoaded();

}  // namespace ui::web_engine_loader
