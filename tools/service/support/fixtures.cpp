/*
 * Holds the fixture folder as one process-wide string that starts as the build-time
 * ZORVAN_FIXTURES_DIR and can be replaced at run time; reads and writes share one mutex, and
 * fixturePath appends a slash and the name to the current value.
 */
#include "support/fixtures.h"

#include <mutex>

namespace zorvan::testing {

namespace {

std::mutex fixturesMutex;
std::string& fixturesFolder() {
    static std::string folder = ZORVAN_FIXTURES_DIR;
    return folder;
}

}  // namespace

std::string fixturesDir() {
    std::lock_guard lock(fixturesMutex);
    return fixturesFolder();
}

void setFixturesDir(const std::string& dir) {
    std::lock_guard lock(fixturesMutex);
    fixturesFolder() = dir;
}

std::string fixturePath(const std::string& name) {
    return fixturesDir() + "/" + name;
}

}  // namespace zorvan::testing
