/*
 * Checks fnd::Keychain, a store of text values keyed by service and account that is kept in one
 * file under the sandbox home. The tests run on the AppTest fixture, whose home() is where the
 * file is expected. They cover lookups and overwrites, the file's permissions and atomic
 * replacement, corrupt and unreadable files, one keychain per home, and concurrent writers.
 */
#include "fnd/keychain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "support/app_test.h"

namespace {

using fnd::Keychain;
namespace file = fnd::file;

// Returns the permission bits of a path, with the mask dropping the file-type bits, or -1 when
// stat fails, so a missing file never equals any mode.
int keychainModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

class KeychainTest : public zorvan::testing::AppTest {};

TEST_F(KeychainTest, ItemsAreKeptByServiceAndAccount) {
    using namespace std::string_literals;
    struct Item {
        std::string service, account, value;
    };
    // The services and accounts recur in different pairs, so a lookup that ignored either key
    // would return the wrong value. The last item has non-ASCII names and a value holding a NUL
    // and high bytes, built with the s literal so it is not cut at the NUL.
    const std::vector<Item> items = {
        {"DROSK_SERVICE", "DROSK_UUID", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"DROSK_SERVICE", "DROSK_USEDTIMES", "12"},
        {"DROSK_SERVICE", "can_recode", ""},
        {"other", "DROSK_UUID", "a different service"},
        {"密钥", "账户 😀", "binary\0\xff\x01 secret"s},
    };
    for (const auto& item : items)
        ASSERT_TRUE(Keychain::set(item.service, item.account, item.value));
    for (const auto& item : items)
        EXPECT_EQ(Keychain::get(item.service, item.account), item.value);
    // Absence comes back as nullopt, distinct from the empty value stored under "can_recode".
    EXPECT_EQ(Keychain::get("DROSK_SERVICE", "missing"), std::nullopt);
    EXPECT_EQ(Keychain::get("missing", "DROSK_UUID"), std::nullopt);

    // Setting an existing pair replaces its value.
    ASSERT_TRUE(Keychain::set("DROSK_SERVICE", "DROSK_USEDTIMES", "13"));
    EXPECT_EQ(Keychain::get("DROSK_SERVICE", "DROSK_USEDTIMES"), "13");
    EXPECT_TRUE(Keychain::remove("DROSK_SERVICE", "DROSK_USEDTIMES"));
    EXPECT_EQ(Keychain::get("DROSK_SERVICE", "DROSK_USEDTIMES"), std::nullopt);
    EXPECT_EQ(Keychain::get("DROSK_SERVICE", "DROSK_UUID"), items[0].value);
    // Removing a pair that is already gone still reports success.
    EXPECT_TRUE(Keychain::remove("DROSK_SERVICE", "DROSK_USEDTIMES"));  // already gone
}

TEST_F(KeychainTest, TheFileIsTheOwnersOnlyAndNeverLeavesTemporaryCopies) {
    const std::string path = Keychain::path();
    // rfind(prefix, 0) is a prefix test: the keychain's directory must lie under home() +
    // "/Library/", and no file exists before the first set.
    EXPECT_EQ(file::parent(path).rfind(home() + "/Library/", 0), 0u);
    EXPECT_FALSE(file::exists(path));
    ASSERT_TRUE(Keychain::set("s", "a", "secret"));
    EXPECT_EQ(keychainModeOf(path), 0600);
    EXPECT_EQ(keychainModeOf(file::parent(path)), 0700);
    ASSERT_TRUE(Keychain::set("s", "b", "secret"));
    EXPECT_EQ(keychainModeOf(path), 0600);
    // After two sets the directory holds only the keychain file, so writes leave no temporary
    // copies behind.
    EXPECT_EQ(file::list(file::parent(path)), std::vector<std::string>{file::lastComponent(path)});

    // A file left readable by others is replaced by an owner-only one on the next change.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // A remove counts as a change, so it rewrites the file with owner-only mode while keeping the
    // entry under "a".
    ASSERT_TRUE(Keychain::remove("s", "b"));
    EXPECT_EQ(keychainModeOf(path), 0600);
    EXPECT_EQ(Keychain::get("s", "a"), "secret");
}

TEST_F(KeychainTest, ACorruptFileReadsAsEmptyAndCanBeWrittenAgain) {
    file::createDirectories(file::parent(Keychain::path()));
    // The bytes begin with the binary plist header but stop short, so they cannot be parsed; get
    // treats that as no entry.
    ASSERT_TRUE(file::writeAtomic(Keychain::path(), "bplist00 truncated", 0600));
    EXPECT_EQ(Keychain::get("s", "a"), std::nullopt);
    ASSERT_TRUE(Keychain::set("s", "a", "v"));
    EXPECT_EQ(Keychain::get("s", "a"), "v");
}

// A file that cannot be read is never written over: the first change moves it aside, says so,
// and a later unreadable file takes the next free name.
TEST_F(KeychainTest, AnUnreadableFileIsKeptAsideAndReportedNeverOverwritten) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        bool remove;  // the change: a remove instead of a set
    };
    // Every case overwrites the keychain file in turn, while earlier aside copies stay in place.
    // Because of that, case i must land in ".unreadable-" followed by i + 1: the first case in -1,
    // the second in -2, and so on.
    const std::vector<Case> cases = {
        {"truncated", "bplist00 truncated", false},
        {"not a dictionary", "<plist><array><string>x</string></array></plist>", false},
        {"binary noise", "\x01\xff\0secret-ish\x7f"s, true},
        {"empty", "", false},
        // Read, but its text holding a NUL ("中\\0文" in UTF-16) cannot be written back: set aside
        // all the same.
        {"a text holding a NUL",
         "bplist00\xd1\x01\x02Uother\xd1\x03\x04QkcN-\0\0e\x87\x08\x0b\x11\x14\x16\0\0\0\0\0\0"
         "\x01\x01\0\0\0\0\0\0\0\x05\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x1d"s,
         false},
    };
    const std::string path = Keychain::path();
    ASSERT_TRUE(file::createDirectories(file::parent(path)));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(file::writeAtomic(path, c.bytes, 0600));
        EXPECT_EQ(Keychain::get("s", "a"), std::nullopt);
        // A get must neither repair nor move the unreadable file.
        EXPECT_EQ(file::read(path), c.bytes) << "a read leaves the file alone";

        ::testing::internal::CaptureStderr();
        const bool changed = c.remove ? Keychain::remove("s", "a") : Keychain::set("s", "a", "new");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(changed);
        const std::string aside = path + ".unreadable-" + std::to_string(i + 1);
        EXPECT_EQ(file::read(aside), c.bytes);
        // The report must name the aside file so its contents can be found.
        EXPECT_NE(said.find(file::lastComponent(aside)), std::string::npos) << said;
        EXPECT_EQ(Keychain::get("s", "a"), c.remove ? std::nullopt : std::optional("new"s));
        if (!c.remove) {
            EXPECT_EQ(keychainModeOf(path), 0600);
        }
    }
}

TEST_F(KeychainTest, EachHomeHasItsOwnKeychain) {
    ASSERT_TRUE(Keychain::set("s", "a", "first home"));
    zorvan::testing::TempDir other;
    // setHome changes the directory that Keychain::path is derived from, so the value stored under
    // the first home is not visible here.
    fnd::Sandbox::setHome(other.path());
    EXPECT_EQ(Keychain::get("s", "a"), std::nullopt);
    fnd::Sandbox::setHome(home());
    EXPECT_EQ(Keychain::get("s", "a"), "first home");
}

TEST_F(KeychainTest, ConcurrentChangesLoseNothing) {
    std::vector<std::thread> threads;
    // Six threads each write ten distinct accounts, 60 entries in all, into the one file. If their
    // writes raced, a later write could drop an earlier entry, and the checking loop below would
    // find it missing.
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                Keychain::set("service", std::to_string(t) + "/" + std::to_string(i),
                              std::to_string(i));
        });
    }
    for (auto& t : threads)
        t.join();
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(Keychain::get("service", std::to_string(t) + "/" + std::to_string(i)),
                      std::to_string(i));
}

}  // namespace
