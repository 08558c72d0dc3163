/*
 * Resolves ZORVAN_SCREENS_DIR, creating the folder on every call, and joins picture names onto it.
 */
#include "support/screens.h"

#include "fnd/file.h"

namespace zorvan::testing {

std::string screensDir() {
    std::string dir = ZORVAN_SCREENS_DIR;
    fnd::file::createDirectories(dir);
    return dir;
}

std::string screenPath(const std::string& name) {
    return fnd::file::join(screensDir(), name);
}

}  // namespace zorvan::testing
