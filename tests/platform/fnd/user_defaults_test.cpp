/*
 * Tests fnd::UserDefaults, the shared preference store kept as a binary property list under the
 * sandbox home. The AppTest fixture supplies home(), and onDisk reads the file through
 * plist::parse, apart from the class, so each test can compare memory with disk. resetStandard
 * drops the shared instance so that the next standard() reloads from the file, which is how
 * persistence is checked. Cases cover typed reads, writing on every change, null and removal,
 * registered defaults, refused values, damaged files kept aside, switching homes and concurrent
 * writers.
 */
#include "fnd/user_defaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "support/app_test.h"

namespace {

using fnd::UserDefaults;
using nlohmann::json;
namespace file = fnd::file;

class UserDefaultsTest : public zorvan::testing::AppTest {
  protected:
    // The location the store must use under the test home; 364 checks that path() agrees.
    std::string storedFile() const {
        return home() + "/Library/Preferences/app.zorvan.linux.plist";
    }
    // What the file on disk holds, read without the class.
    json onDisk() const {
        auto bytes = file::read(storedFile());
        // Returns null for no file and the text "corrupt" for unparsable bytes, so a test can tell
        // a missing file, a bad file and a real dictionary apart.
        if (!bytes) return nullptr;
        return fnd::plist::parse(*bytes).value_or(json("corrupt"));
    }
};

TEST_F(UserDefaultsTest, TypedReadsOfEachKindOfValue) {
    struct Case {
        json value;
        std::optional<std::string> text;
        std::int64_t integer;
        double real;
        bool boolean;
    };
    // string answers only for text values. integer reads a leading number from text ("12abc" gives
    // 12, "3.75" gives 3) and truncates reals toward zero (-3.7 gives -3). boolean is false for
    // "no", "", zero and false, and true for the other scalars listed. Arrays and dictionaries
    // read as zero and false, and 1 << 40 keeps its full 64-bit value.
    const std::vector<Case> cases = {
        {"12abc", "12abc", 12, 12, true},
        {"  -7", "  -7", -7, -7, true},
        {"3.75", "3.75", 3, 3.75, true},
        {"yes", "yes", 0, 0, true},
        {"no", "no", 0, 0, false},
        {"", "", 0, 0, false},
        {42, std::nullopt, 42, 42, true},
        {-3.7, std::nullopt, -3, -3.7, true},
        {0, std::nullopt, 0, 0, false},
        {true, std::nullopt, 1, 1, true},
        {false, std::nullopt, 0, 0, false},
        {std::int64_t{1} << 40, std::nullopt, std::int64_t{1} << 40, 1099511627776.0, true},
        {json::array({1}), std::nullopt, 0, 0, false},
        {{{"k", "v"}}, std::nullopt, 0, 0, false},
    };
    auto& defaults = UserDefaults::standard();
    for (const auto& c : cases) {
        defaults.set("key", c.value);
        EXPECT_EQ(defaults.string("key"), c.text) << c.value.dump();
        EXPECT_EQ(defaults.integer("key"), c.integer) << c.value.dump();
        EXPECT_DOUBLE_EQ(defaults.doubleValue("key"), c.real) << c.value.dump();
        EXPECT_EQ(defaults.boolean("key"), c.boolean) << c.value.dump();
    }
    // An absent key reads as nullopt, zero, false and a null object.
    EXPECT_EQ(defaults.string("absent"), std::nullopt);
    EXPECT_EQ(defaults.integer("absent"), 0);
    EXPECT_FALSE(defaults.boolean("absent"));
    EXPECT_TRUE(defaults.object("absent").is_null());
}

TEST_F(UserDefaultsTest, ValuesPersistAcrossAResetWithoutAnExplicitSynchronize) {
    // Mixes integers, reals, booleans, nesting, non-ASCII keys and binary data, all of which must
    // survive the trip through the file.
    const json values = {
        {"NET_WORK_LOCATION_ID_KEY", "101029001"},
        {"kitrel_client_token_date", 1700000000.5},
        {"app-used-times", 3},
        {"flag", true},
        {"nested", {{"list", {1, "two", 3.5}}, {"名字", "值 😀"}}},
        {"blob", json::binary({0, 1, 2, 255})},
    };
    {
        auto& defaults = UserDefaults::standard();
        for (const auto& [key, value] : values.items())
            defaults.set(key, value);
        // A set followed by a remove must leave no trace in the file.
        defaults.set("gone", "soon");
        defaults.remove("gone");
        EXPECT_EQ(defaults.path(), storedFile());
    }
    // The file is written already, without synchronize, and begins with the binary property list
    // header.
    EXPECT_EQ(file::read(storedFile())->rfind("bplist00", 0), 0u);
    EXPECT_EQ(onDisk().dump(), values.dump());

    // Drops the in-memory instance so that the reads below come from the file alone.
    UserDefaults::resetStandard();
    auto& reread = UserDefaults::standard();
    for (const auto& [key, value] : values.items())
        EXPECT_EQ(reread.object(key).dump(), value.dump()) << key;
    EXPECT_FALSE(reread.has("gone"));
    EXPECT_TRUE(reread.synchronize());
}

TEST_F(UserDefaultsTest, PresenceSettingNullAndRemoving) {
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.has("k"));
    defaults.set("k", "");
    EXPECT_TRUE(defaults.has("k"));  // an empty text is still a value
    // Setting null removes the key, unlike the empty text above.
    defaults.set("k", nullptr);
    EXPECT_FALSE(defaults.has("k"));
    defaults.set("k", 1);
    defaults.remove("k");
    // Removing a key that was never set is a no-op.
    defaults.remove("never-set");
    EXPECT_FALSE(defaults.has("k"));
    // Once every key is gone the file holds an empty dictionary; it is not deleted.
    EXPECT_EQ(onDisk(), json::object());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerButAreNeverStored) {
    auto& defaults = UserDefaults::standard();
    // Registered values answer reads and has() but live only in this instance: 403 shows the file
    // holding just "other", and after the reset at 405 "sound" is gone.
    defaults.registerDefaults({{"sound", true}, {"interval", 15}});
    EXPECT_TRUE(defaults.has("sound"));
    EXPECT_TRUE(defaults.boolean("sound"));
    EXPECT_EQ(defaults.integer("interval"), 15);

    defaults.set("interval", 30);
    EXPECT_EQ(defaults.integer("interval"), 30);
    defaults.remove("interval");
    EXPECT_EQ(defaults.integer("interval"), 15);  // the registered value answers again
    defaults.set("other", 1);
    EXPECT_EQ(onDisk(), json({{"other", 1}}));

    UserDefaults::resetStandard();
    EXPECT_FALSE(UserDefaults::standard().has("sound"));
    EXPECT_EQ(UserDefaults::standard().integer("other"), 1);
}

TEST_F(UserDefaultsTest, MemoryMatchesWhatTheFileGivesBack) {
    auto& defaults = UserDefaults::standard();
    // A null member inside a dictionary is dropped before storing, so memory matches what the file
    // gives back.
    defaults.set("record", {{"name", "a"}, {"missing", nullptr}});
    EXPECT_EQ(defaults.object("record"), json({{"name", "a"}}));

    // A value a property list cannot hold is refused whole; the old value and the file stay.
    defaults.set("list", {1, 2});
    // An array holding null cannot be stored; the whole set is refused and "list" keeps {1, 2}.
    defaults.set("list", json::array({1, nullptr}));
    EXPECT_EQ(defaults.object("list"), json({1, 2}));
    defaults.set("after", true);
    EXPECT_EQ(onDisk(), json({{"record", {{"name", "a"}}}, {"list", {1, 2}}, {"after", true}}));
}

TEST_F(UserDefaultsTest, ACorruptFileReadsAsEmptyAndIsReplacedOnTheNextChange) {
    file::createDirectories(file::parent(storedFile()));
    // The length is passed explicitly so that all 17 bytes are written: the binary header followed
    // by a damaged body.
    ASSERT_TRUE(file::writeAtomic(storedFile(), std::string("bplist00\x01\x02garbage", 17)));
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.has("anything"));
    defaults.set("fresh", 1);
    EXPECT_EQ(onDisk(), json({{"fresh", 1}}));
}

// What cannot be read (damaged, or not readable at the moment) is kept beside the new file under
// a name of its own, which the warning gives; a later unreadable file takes the next free name.
TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAsideNeverWrittenOver) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: an entry that cannot be read as a file
    };
    const std::vector<Case> cases = {
        {"truncated", "bplist00\x01\x02garbage"s},
        {"not a dictionary", "<plist><array><string>x</string></array></plist>"s},
        {"empty", ""s},
        {"unreadable", std::nullopt},
    };
    const std::string path = storedFile();
    ASSERT_TRUE(file::createDirectories(file::parent(path)));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (c.bytes) {
            ASSERT_TRUE(file::writeAtomic(path, *c.bytes));
        } else {
            ASSERT_TRUE(file::removeAll(path));
            // A directory at the file's path stands for an entry that exists but cannot be read as
            // a file.
            ASSERT_TRUE(file::createDirectories(path + "/device_id"));
        }
        // Resetting makes each case load the prepared bytes afresh.
        UserDefaults::resetStandard();
        auto& defaults = UserDefaults::standard();
        EXPECT_FALSE(defaults.has("device_id"));

        ::testing::internal::CaptureStderr();
        defaults.set("user_id", "42");
        const std::string said = ::testing::internal::GetCapturedStderr();
        // Aside copies from earlier iterations remain, so case i takes the next free number, i +
        // 1.
        const std::string aside = path + ".unreadable-" + std::to_string(i + 1);
        if (c.bytes) {
            EXPECT_EQ(file::read(aside), c.bytes);
        } else {
            EXPECT_TRUE(file::isDirectory(aside + "/device_id"));
        }
        // The warning on stderr names the aside copy.
        EXPECT_NE(said.find(file::lastComponent(aside)), std::string::npos) << said;
        // The new file holds only the new value; nothing from the unreadable one is merged in.
        EXPECT_EQ(onDisk(), json({{"user_id", "42"}}));
    }
}

// standard() follows Sandbox::setHome. Each home has its own file, and switching back shows the
// first home's value again.
TEST_F(UserDefaultsTest, StandardFollowsTheHome) {
    UserDefaults::standard().set("who", "first");
    zorvan::testing::TempDir other;
    fnd::Sandbox::setHome(other.path());
    EXPECT_FALSE(UserDefaults::standard().has("who"));
    UserDefaults::standard().set("who", "second");
    fnd::Sandbox::setHome(home());
    EXPECT_EQ(UserDefaults::standard().string("who"), "first");
    // The other home ends up with exactly the one preference file.
    EXPECT_EQ(file::list(other.path() + "/Library/Preferences"),
              std::vector<std::string>{"app.zorvan.linux.plist"});
}

// Six threads write 20 keys each while also reading. After the reset, all 120 keys must read back
// from the file, so no write may replace the file contents without another thread's keys.
TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    auto& defaults = UserDefaults::standard();
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &defaults] {
            for (int i = 0; i < 20; ++i) {
                defaults.set("t" + std::to_string(t) + "-" + std::to_string(i), i);
                (void)defaults.integer("t0-0");
            }
        });
    }
    for (auto& t : threads)
        t.join();
    UserDefaults::resetStandard();
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(
                UserDefaults::standard().integer("t" + std::to_string(t) + "-" + std::to_string(i)),
                i);
}

}  // namespace
