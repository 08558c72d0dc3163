#pragma once

#include <optional>
#include <string>

namespace zorvan {

// Names for zip archives in the temporary folder that no other call is using, even when two
// calls start within the same second with the same date-stamp prefix. Safe on any thread.
class temporary_archive {
  public:
    struct Reserved {
        std::string path;  // the archive's full path
        std::string name;  // its file name without ".zip"
    };
    // Creates "<prefix>.zip" (or "<prefix>-1.zip", "-2" ... when taken) empty and exclusively,
    // so the name is held until the archive is written over it. nullopt when the prefix is not
    // a plain file name or nothing can be created.
    static std::optional<Reserved> reserve(const std::string& prefix);
};

}  // namespace zorvan
