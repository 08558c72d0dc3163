#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "support/app_test.h"
#include "ui/web/web_engine_loader.h"

namespace zorvan::testing {
namespace {

class WebEngineLoaderTest : public AppTest {};

// Each file that is no engine module is passed over with the reason, and nothing is loaded.
TEST_F(WebEngineLoaderTest, FilesThatAreNoEngineModuleFailWithTheirReason) {
    std::string notLibrary = home() + "/not_a_library.so";
    std::ofstream(notLibrary) << "plain text";
    Dl_info libc{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&strlen), &libc), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {home() + "/missing.so", "not there"},
        {notLibrary, "not_a_library.so"},
        {libc.dli_fname, "not a web engine module"},
    };
    std::string all;
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ui::web_engine_loader::load({c.path}, &error), nullptr) << c.path;
        EXPECT_NE(error.find(c.path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back(c.path);
    std::string error;
    EXPECT_EQ(ui::web_engine_loader::load(paths, &error), nullptr);
    for (const auto& c : cases)
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_FALSE(ui::web_engine_loader::engineLoaded());
}

// The module is looked for beside the program first, and in the build that made the program.
TEST_F(WebEngineLoaderTest, TheModuleIsFoundWhereTheBuildPutIt) {
    auto paths = ui::web_engine_loader::candidatePaths();
    ASSERT_FALSE(paths.empty());
    bool found = false;
    for (const auto& path : paths)
        found = found || std::ifstream(path).good();
    EXPECT_TRUE(found);
    EXPECT_FALSE(ui::web_engine_loader::engineLoaded());
}

}  // namespace
}  // namespace zorvan::testing
