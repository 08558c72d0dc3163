#pragma once

#include <optional>
#include <string>

namespace fnd {

// Secrets by service and account, kept in a file under the home readable by its owner only
// (mode 0600). Never logged. Thread safe.
class Keychain {
public:
    static bool set(const std::string& service, const std::string& account, const std::string& value);
    static std::optional<std::string> get(const std::string& service, const std::string& account);
    // True when no such item is left (a missing item included).
    static bool remove(const std::string& service, const std::string& account);
    static std::string path();
};

}  // namespace fnd
