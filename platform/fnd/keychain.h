#pragma once

#include <optional>
#include <string>

namespace fnd {

// Secrets by service and account, kept in a file under the home readable by its owner only
// (mode 0600). Never logged. Thread safe.
//
// A missing file is an empty keychain. A file that cannot be read or parsed reads as empty, and
// the next change first moves it aside as "keychain.plist.unreadable-N" (a warning names it)
// before writing a new one, so nothing it held is written over; a change that cannot move it
// aside fails and leaves it in place.
class Keychain {
  public:
    static bool set(const std::string& service, const std::string& account,
                    const std::string& value);
    static std::optional<std::string> get(const std::string& service, const std::string& account);
    // True when no such item is left (a missing item included).
    static bool remove(const std::string& service, const std::string& account);
    static std::string path();
};

}  // namespace fnd
