#pragma once

#include <string>

namespace zorvan::testing {

// Where screen pictures go: build/<preset>/screens/NAME (the folder is made on first use).
std::string screensDir();
std::string screenPath(const std::string& name);

}  // namespace zorvan::testing
