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
    if (!std::getenv("ZORVAN_BUNDLE"))
        fnd::Bundle::setPath(std::string(ZORVAN_SOURCE_DIR) + "/resources");
    // Test programs run from the build tree: the web engine module may be taken from there
    // (ui::web_engine_loader::kBuildTreeVariable), by them and the programs they start.
    setenv("ZORVAN_WEB_ENGINE_FROM_BUILD_TREE", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
