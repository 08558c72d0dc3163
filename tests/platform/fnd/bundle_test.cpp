/*
 * Checks fnd::Bundle, which reads Info.json and settings.json from a resource folder, looks up
 * settings by slash-separated key path and resolves resource paths inside that folder. The fixture
 * writes a small bundle into a TempDir, and each test points Bundle::main() at it with setPath.
 * TearDown clears the settings path and repoints the bundle at the source-tree resources, so no
 * test sees another's override. The ZORVAN_SETTINGS and ZORVAN_BUNDLE variables are changed
 * through ScopedEnv, which puts the environment back when its scope ends.
 */
#include "fnd/bundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "fnd/file.h"
#include "support/app_test.h"

namespace {

using fnd::Bundle;
using nlohmann::json;
using zorvan::testing::TempDir;
namespace file = fnd::file;

// Resources folder of the source tree, built from the compile-time ZORVAN_SOURCE_DIR macro;
// TearDown always returns the bundle here.
const std::string kSourceResources = std::string(ZORVAN_SOURCE_DIR) + "/resources";

// Sets one environment variable, or removes it when value is null, for the object's lifetime. On
// destruction it restores the earlier value, or removes the variable if there was none. Only the
// name pointer is stored, so the name must outlive the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a std::string before setenv can replace the storage that
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Each test may repoint the bundle; it goes back to the source tree's resources afterwards.
class BundleTest : public zorvan::testing::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Info.json holds an integer CFBundleVersion, and settings.json nests objects, an array, a
        // number and a boolean, so lookups of every JSON kind can be checked.
        ASSERT_TRUE(file::writeAtomic(
            bundle_.file("Info.json"),
            R"({"CFBundleIdentifier": "app.test", "CFBundleShortVersionString": "9.8.7",
                                          "tj_version": "9.8", "CFBundleVersion": 987})"));
        ASSERT_TRUE(file::writeAtomic(bundle_.file("settings.json"), R"({
            "hosts": {"service": {"normal": "https://api.example.test", "wifi": "https://wifi.example.test"}},
            "chat": {"port": 8883, "brokers": ["mqtt-a.example.test", "mqtt-b.example.test"],
                     "tls": {"verify": true}}
        })"));
        file::createDirectories(bundle_.file("images"));
        ASSERT_TRUE(file::writeAtomic(bundle_.file("images/icon.png"), "png"));
    }
    void TearDown() override {
        // An empty settings path comes before setPath, so the next test starts from the shipped
        // bundle without a leftover settings override.
        Bundle::setSettingsPath("");
        Bundle::setPath(kSourceResources);
        AppTest::TearDown();
    }
    TempDir bundle_;
};

TEST_F(BundleTest, TheSourceTreeBundleHasTheApplicationsIdentity) {
    // The identifier is pinned exactly; the version strings only have to be non-empty, so they can
    // change without breaking the test.
    Bundle::setPath(kSourceResources);
    EXPECT_EQ(Bundle::main().infoString("CFBundleIdentifier"), "app.zorvan.linux");
    EXPECT_FALSE(Bundle::main().infoString("CFBundleShortVersionString").empty());
    EXPECT_FALSE(Bundle::main().infoString("tj_version").empty());
    EXPECT_TRUE(Bundle::main().settings().is_object());
}

TEST_F(BundleTest, SettingsAreLookedUpByPath) {
    Bundle::setPath(bundle_.path());
    struct Case {
        std::string keyPath, value;
    };
    // Scalars come back as text: 8883 gives "8883" and true gives "1". A decimal component indexes
    // an array, so chat/brokers/1 is the second broker. An index past the end (there are only two
    // brokers), a non-numeric index, a path ending at an object, a missing key, a step below a
    // scalar and an empty path all read as "".
    const std::vector<Case> cases = {
        {"hosts/service/normal", "https://api.example.test"},
        {"hosts/service/wifi", "https://wifi.example.test"},
        {"chat/port", "8883"},
        {"chat/brokers/1", "mqtt-b.example.test"},
        {"chat/tls/verify", "1"},
        {"chat/brokers/2", ""},
        {"chat/brokers/x", ""},
        {"hosts/service", ""},
        {"hosts/missing/normal", ""},
        {"chat/port/deeper", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bundle::main().setting(c.keyPath), c.value) << c.keyPath;
    // infoString converts the same way: the integer 987 reads as "987", and a missing key as "".
    EXPECT_EQ(Bundle::main().infoString("CFBundleShortVersionString"), "9.8.7");
    EXPECT_EQ(Bundle::main().infoString("CFBundleVersion"), "987");
    EXPECT_EQ(Bundle::main().infoString("missing"), "");
}

TEST_F(BundleTest, SettingsFileCanBeOverridden) {
    Bundle::setPath(bundle_.path());
    // Bound to the settings read from settings.json; checked at the end to still hold the original
    // value after two reloads and an override.
    const json& before = Bundle::main().settings();
    TempDir other;
    ASSERT_TRUE(file::writeAtomic(other.file("s.json"),
                                  R"({"hosts": {"service": {"normal": "https://env.test"}}})"));
    {
        // ZORVAN_SETTINGS names a file read instead of the bundle's settings.json. setPath is
        // called again so the settings are reread while the variable is set.
        ScopedEnv env("ZORVAN_SETTINGS", other.file("s.json").c_str());
        Bundle::setPath(bundle_.path());  // forgets what was read
        EXPECT_EQ(Bundle::main().setting("hosts/service/normal"), "https://env.test");
    }
    ASSERT_TRUE(file::writeAtomic(other.file("t.json"),
                                  R"({"hosts": {"service": {"normal": "https://set.test"}}})"));
    // After the variable is restored, setSettingsPath names a settings file directly.
    Bundle::setSettingsPath(other.file("t.json"));
    EXPECT_EQ(Bundle::main().setting("hosts/service/normal"), "https://set.test");

    // The in-memory object given to overrideSettings is what setting() reads from next.
    Bundle::main().overrideSettings(
        {{"hosts", {{"service", {{"normal", "https://memory.test"}}}}}});
    EXPECT_EQ(Bundle::main().setting("hosts/service/normal"), "https://memory.test");
    // A reference taken earlier still refers to what it was.
    EXPECT_EQ(before["hosts"]["service"]["normal"], "https://api.example.test");
}

TEST_F(BundleTest, ResourcesAreFoundOnlyInsideTheBundle) {
    Bundle::setPath(bundle_.path());
    // pathForResource returns a path only for an existing file below the bundle. Missing files, a
    // relative path that climbs out with .. (even back into the same folder) and absolute paths
    // all give nullopt.
    EXPECT_EQ(Bundle::main().pathForResource("images/icon.png"), bundle_.file("images/icon.png"));
    EXPECT_EQ(Bundle::main().pathForResource("images/none.png"), std::nullopt);
    EXPECT_EQ(
        Bundle::main().pathForResource("../" + file::lastComponent(bundle_.path()) + "/Info.json"),
        std::nullopt);
    EXPECT_EQ(Bundle::main().pathForResource(bundle_.file("Info.json")), std::nullopt);
}

TEST_F(BundleTest, BrokenFilesReadAsEmpty) {
    // Text that is not JSON, and a JSON array where an object is expected, both read as an empty
    // object rather than an error.
    ASSERT_TRUE(file::writeAtomic(bundle_.file("Info.json"), "{not json"));
    ASSERT_TRUE(file::writeAtomic(bundle_.file("settings.json"), "[1, 2]"));
    Bundle::setPath(bundle_.path());
    EXPECT_EQ(Bundle::main().info(), json::object());
    EXPECT_EQ(Bundle::main().settings(), json::object());
    EXPECT_EQ(Bundle::main().setting("hosts/service/normal"), "");
}

TEST_F(BundleTest, TheBundleIsFoundFromTheEnvironmentOrFromTheProgram) {
    {
        ScopedEnv env("ZORVAN_BUNDLE", bundle_.path().c_str());
        // An empty path makes the bundle locate itself again; ZORVAN_BUNDLE decides when it is
        // set.
        Bundle::setPath("");
        EXPECT_EQ(Bundle::main().path(), bundle_.path());
        EXPECT_EQ(Bundle::main().infoString("CFBundleIdentifier"), "app.test");
    }
    ScopedEnv env("ZORVAN_BUNDLE", nullptr);
    Bundle::setPath("");
    // rfind at position 0 is a prefix test: the fallback to the program's location is checked only
    // when the test binary lies under the source dir.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    if (program.rfind(std::string(ZORVAN_SOURCE_DIR) + "/", 0) != 0)
        GTEST_SKIP() << "built outside the source tree";
    EXPECT_EQ(Bundle::main().path(), kSourceResources);
}

}  // namespace
