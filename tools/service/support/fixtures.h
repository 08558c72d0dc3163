#pragma once

#include <string>

namespace zorvan::testing {

// The folder answers and other fixture files are read from by name: the source tree's
// tests/fixtures/ unless a program (the demo service) points it elsewhere before serving.
std::string fixturesDir();
void setFixturesDir(const std::string& dir);
std::string fixturePath(const std::string& name);

}  // namespace zorvan::testing
