/*
 * Tests Sandbox's folder layout. A settable home holds Documents, Library/Caches,
 * Library/Preferences, tmp and Library, which are made on first request and remade if removed. An
 * empty home falls back to the environment, and concurrent callers must get the same answers.
 * SandboxScopedEnv changes environment variables for one scope so those tests leave the process as
 * they found it.
 */
#include "fnd/sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fnd/file.h"
#include "support/app_test.h"

namespace {

namespace file = fnd::file;
using fnd::Sandbox;

// Sets an environment variable for the life of the object, then puts the old value back.
class SandboxScopedEnv {
  public:
    // Saves the prior value before changing it; a null value unsets the variable rather than
    // setting it empty.
    SandboxScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Puts the saved value back, or unsets the variable if it was unset before.
    ~SandboxScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Held as a pointer, not copied, so the caller's string must outlive this object, as the
    // literals used here do.
    const char* name_;
    // Empty when the variable was unset, which the destructor tells apart from a set but empty
    // value.
    std::optional<std::string> old_;
};

class SandboxTest : public zorvan::testing::AppTest {};

TEST_F(SandboxTest, FoldersAreCreatedUnderTheHomeOnFirstUse) {
    const std::string fresh = home() + "/nested/app-home";
    // Given with a trailing slash, yet home() later reports it without one; nothing exists on disk
    // until an accessor is first called.
    Sandbox::setHome(fresh + "/");
    EXPECT_FALSE(file::exists(fresh));

    struct Case {
        std::string (*folder)();
        std::string relative;
    };
    const std::vector<Case> cases = {
        {&Sandbox::documents, "Documents"},
        {&Sandbox::caches, "Library/Caches"},
        {&Sandbox::preferences, "Library/Preferences"},
        {&Sandbox::tmp, "tmp"},
        {&Sandbox::library, "Library"},
    };
    for (const auto& c : cases) {
        // Each accessor returns the path and also creates the directory, so the isDirectory check
        // right after holds.
        EXPECT_EQ(c.folder(), fresh + "/" + c.relative);
        EXPECT_TRUE(file::isDirectory(fresh + "/" + c.relative)) << c.relative;
    }
    EXPECT_EQ(Sandbox::home(), fresh);

    // The home keeps secrets and personal data: its owner's only.
    struct stat st;
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits; 0700 is read, write and search for the
    // owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(Sandbox::documentsPath("near_collision_doc_support_dir"),
              fresh + "/Documents/near_collision_doc_support_dir");
    EXPECT_EQ(Sandbox::cachesPath("searchHistoryWord.plist"),
              fresh + "/Library/Caches/searchHistoryWord.plist");
    EXPECT_EQ(Sandbox::tmpPath("upload.zip"), fresh + "/tmp/upload.zip");
}

TEST_F(SandboxTest, AFolderRemovedWhileRunningComesBack) {
    // The next accessor call recreates a folder removed after first use; documentsPath does so
    // too, though it returns a path inside the folder.
    ASSERT_TRUE(file::removeAll(Sandbox::caches()));
    EXPECT_TRUE(file::isDirectory(Sandbox::caches()));
    ASSERT_TRUE(file::removeAll(home() + "/Documents"));
    EXPECT_TRUE(file::isDirectory(file::parent(Sandbox::documentsPath("x"))));
}

TEST_F(SandboxTest, DefaultHomeComesFromTheEnvironment) {
    {
        SandboxScopedEnv env("ZORVAN_HOME", (home() + "/from-env").c_str());
        // With an empty home, ZORVAN_HOME is used first, then HOME plus .local/share/zorvan, which
        // is created.
        Sandbox::setHome("");
        EXPECT_EQ(Sandbox::home(), home() + "/from-env");
    }
    {
        SandboxScopedEnv env("ZORVAN_HOME", nullptr);
        SandboxScopedEnv user("HOME", (home() + "/user").c_str());
        Sandbox::setHome("");
        EXPECT_EQ(Sandbox::home(), home() + "/user/.local/share/zorvan");
        EXPECT_TRUE(file::isDirectory(home() + "/user/.local/share/zorvan"));
    }
    Sandbox::setHome(home());
}

TEST_F(SandboxTest, ConcurrentUseAgreesOnOneHome) {
    std::vector<std::thread> threads;
    std::vector<std::string> seen(8);
    const std::string current = home();
    // Keeps setting the same home while readers run, so any reader seeing another path shows
    // unsynchronised state; each reader writes only its own slot.
    threads.emplace_back([&current] {
        for (int k = 0; k < 50; ++k)
            Sandbox::setHome(current);
    });
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([i, &seen] {
            for (int k = 0; k < 50; ++k)
                seen[i] = Sandbox::documentsPath("f") + Sandbox::tmp();
        });
    }
    for (auto& t : threads)
        t.join();
    for (const auto& s : seen)
        EXPECT_EQ(s, home() + "/Documents/f" + home() + "/tmp");
}

}  // namespace
