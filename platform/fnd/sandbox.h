#pragma once

#include <string>

namespace fnd {

// The application's home: Documents/, Library/Caches/, Library/Preferences/ and tmp/ under
// $ZORVAN_HOME (default ~/.local/share/zorvan). The folders are created on first use.
class Sandbox {
public:
    static std::string home();
    // The home's path without making anything: for naming a file, not for writing it.
    static std::string homePath();
    // Moves the home (tests use a fresh temporary folder; the program's --home).
    static void setHome(const std::string& path);
    static std::string documents();
    static std::string caches();
    static std::string preferences();
    static std::string tmp();
    static std::string library();
    // Joins a file name to Documents/ ("near_collision_doc_support_dir" -> ".../Documents/near_...").
    static std::string documentsPath(const std::string& name);
    static std::string cachesPath(const std::string& name);
    static std::string tmpPath(const std::string& name);
};

}  // namespace fnd
