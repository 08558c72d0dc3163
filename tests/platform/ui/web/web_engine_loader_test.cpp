#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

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

// The build tree's module is looked for last, and only by programs that say they run from it:
// an installed program never loads a file from where it was built.
TEST_F(WebEngineLoaderTest, TheBuildTreeIsLookedInByTestProgramsOnly) {
    const char* variable = ui::web_engine_loader::kBuildTreeVariable;
    ASSERT_TRUE(std::getenv(variable));
    auto tested = ui::web_engine_loader::candidatePaths();
    unsetenv(variable);
    auto installed = ui::web_engine_loader::candidatePaths();
    setenv(variable, "1", 1);
    ASSERT_EQ(tested.size(), installed.size() + 1);
    EXPECT_TRUE(std::equal(installed.begin(), installed.end(), tested.begin()));
    EXPECT_TRUE(std::ifstream(tested.back()).good()) << tested.back();
    for (const auto& path : installed)
        EXPECT_NE(path, tested.back());
}

// A module file that someone else could have put there or changed is refused before it is
// loaded: owned by another user, writable by others or by another group, or in a folder others
// may put files in (unless the folder is sticky).
TEST_F(WebEngineLoaderTest, AModuleSomeoneElseCouldChangeIsRefused) {
    auto paths = ui::web_engine_loader::candidatePaths();
    std::string built = paths.back();
    std::string why;
    ASSERT_TRUE(ui::web_engine_loader::trustedFile(built, &why)) << built << ": " << why;
    constexpr uid_t kStranger = 4242;
    struct Case {
        const char* name;
        mode_t fileMode = 0755;
        mode_t folderMode = 0755;
        std::optional<uid_t> owner = std::nullopt;
        std::optional<gid_t> group = std::nullopt;
        const char* refusal = nullptr;  // nullptr: trusted
    };
    const std::vector<Case> cases = {
        {.name = "as built"},
        {.name = "writable by others", .fileMode = 0757, .refusal = "writable by others"},
        {.name = "writable by another group",
         .fileMode = 0775,
         .group = kStranger,
         .refusal = "another group"},
        {.name = "owned by another user", .owner = kStranger, .refusal = "another owner"},
        {.name = "in a folder anyone writes", .folderMode = 0777, .refusal = "its folder"},
        {.name = "in a sticky folder anyone writes", .folderMode = 01777},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string folder = home() + "/modules-" + std::to_string(&c - cases.data());
        std::filesystem::create_directory(folder);
        std::string copy = folder + "/libzorvan_ui_webkit.so";
        std::filesystem::copy_file(built, copy);
        // Only root can give a file away.
        if ((c.owner || c.group) && geteuid() != 0) continue;
        if (c.owner || c.group) {
            ASSERT_EQ(chown(copy.c_str(), c.owner.value_or(-1), c.group.value_or(-1)), 0);
        }
        ASSERT_EQ(chmod(copy.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        why.clear();
        bool trusted = ui::web_engine_loader::trustedFile(copy, &why);
        EXPECT_EQ(trusted, c.refusal == nullptr) << why;
        if (c.refusal) {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            // Refused before it is opened: nothing of it is loaded.
            std::string error;
            EXPECT_EQ(ui::web_engine_loader::load({copy}, &error), nullptr);
            EXPECT_NE(error.find(copy + ": refused"), std::string::npos) << error;
            EXPECT_FALSE(ui::web_engine_loader::engineLoaded());
        }
        chmod(folder.c_str(), 0755);
    }
}

}  // namespace
}  // namespace zorvan::testing
