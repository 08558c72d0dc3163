#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fnd/bundle.h"
#include "fnd/run_loop.h"
#include "fnd/sanitizer_suppressions.h"

// The test binaries' entry: the main run loop belongs to this thread, and the bundle is the
// source tree's resources/ so tests never depend on where the binary was built.
int main(int argc, char** argv) {
    fnd::RunLoop::main().bindToCurrentThread();
    if (!std::getenv("ZORVAN_BUNDLE")) fnd::Bundle::setPath(std::string(ZORVAN_SOURCE_DIR) + "/resources");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
