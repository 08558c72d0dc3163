// The brokers' folders: one whose owner was killed is removed at the next start; one in use is
// never touched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "fnd/file.h"
#include "support/app_test.h"
#include "support/mosquitto_daemon.h"

namespace zorvan::testing {
namespace {

namespace fs = std::filesystem;

TEST(MosquittoDaemonFolderTest, RemovesOnlyTheFoldersNoLivingOwnerHolds) {
    // Builds one folder per case in a single temporary parent, with an optional claim, an optional
    // living process on its configuration and an optional one-hour-old time. It then calls
    // removeStaleFolders once on that parent and checks that each folder still exists exactly when
    // its case says it is kept.
    TempDir parent;
    struct Case {
        const char* name;
        // Bare: no lock file, as a broker's made before the lock or cut short while made;
        // InUse: bare, with a process running on its configuration.
        enum class Make { Claimed, ClaimedAndReleased, Bare, InUse } make;
        // When true, the folder's write time is set one hour back; otherwise it keeps the time it
        // was just made with, as the two young cases expect to be spared.
        bool old;
        // Defaults to the daemon's own prefix; the one case with another prefix expects its folder
        // to be left alone even though it is bare and old.
        std::string prefix = MosquittoDaemon::kFolderPrefix;
        // The expected result of isDirectory on the folder after removeStaleFolders has run.
        bool kept;
    };
    using Make = Case::Make;
    // The order matters: results are matched to cases by position, and bare folders are named
    // after that position.
    const std::vector<Case> cases = {
        {.name = "held by its owner", .make = Make::Claimed, .old = true, .kept = true},
        {.name = "left by a killed owner",
         .make = Make::ClaimedAndReleased,
         .old = true,
         .kept = false},
        {.name = "left by an owner killed while making it",
         .make = Make::Bare,
         .old = true,
         .kept = false},
        {.name = "being made", .make = Make::Bare, .old = false, .kept = true},
        {.name = "without a lock, its broker running",
         .make = Make::InUse,
         .old = true,
         .kept = true},
        {.name = "released a moment ago",
         .make = Make::ClaimedAndReleased,
         .old = false,
         .kept = true},
        {.name = "someone else's",
         .make = Make::Bare,
         .old = true,
         .prefix = "zorvan-other-",
         .kept = true},
    };
    // folders[i] belongs to cases[i] and is checked against it after the removal.
    std::vector<std::string> folders;
    // Descriptors of claimed folders stay open until after the check, so those claims are still
    // held while removeStaleFolders runs.
    std::vector<int> held;
    std::vector<pid_t> running;
    for (const auto& c : cases) {
        std::string folder;
        // Bare and in-use folders are made here, named from the prefix and the number of folders
        // made so far: the fifth case gets "<prefix>4". Claimed folders get their name from
        // claimFolder instead.
        if (c.make == Make::Bare || c.make == Make::InUse) {
            folder = parent.file(c.prefix + std::to_string(folders.size()));
            ASSERT_TRUE(fnd::file::createDirectories(folder));
        }
        // An empty configuration is written, and a child runs tail -f on it, so a living process
        // names this folder's configuration on its command line.
        if (c.make == Make::InUse) {
            const std::string config = folder + "/mosquitto.conf";
            ASSERT_TRUE(fnd::file::writeAtomic(config, ""));
            const pid_t child = ::fork();
            // In the child, _exit(127) runs only if execl fails. It keeps the child from going on
            // through the rest of the test.
            if (child == 0) {
                ::execl("/usr/bin/tail", "tail", "-f", config.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            // fork returns -1 when it fails, so a positive value means a child exists that must be
            // stopped at the end.
            ASSERT_GT(child, 0);
            running.push_back(child);
        } else if (c.make != Make::Bare) {
            int fd = -1;
            // claimFolder picks the folder under the parent, writes its path into folder and its
            // descriptor into fd.
            ASSERT_TRUE(MosquittoDaemon::claimFolder(parent.path(), folder, fd));
            // Claimed keeps the descriptor as a living owner would. ClaimedAndReleased closes it
            // at once, as a killed owner's descriptor would be closed.
            if (c.make == Make::Claimed)
                held.push_back(fd);
            else
                ::close(fd);
        }
        // Backdating by an hour makes the folder count as old. For example, a folder made now is
        // dated now minus 3600 seconds.
        if (c.old)
            fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1));
        folders.push_back(folder);
    }

    // The process is running once its command line names the configuration.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (pid_t child : running) {
        const std::string cmdline = "/proc/" + std::to_string(child) + "/cmdline";
        // Until execl has run, the child's command line is still this test's. A missing or
        // unreadable file reads as empty, so the loop keeps waiting.
        while (fnd::file::read(cmdline).value_or("").find("mosquitto.conf") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    // Called once, after every folder, claim and process is in place.
    MosquittoDaemon::removeStaleFolders(parent.path());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Adds the case name to any failure message from the check that follows.
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(fnd::file::isDirectory(folders[i]), cases[i].kept);
    }
    // Held claims are released only after the check.
    for (int fd : held)
        ::close(fd);
    // waitpid reaps each terminated child so none is left behind as a zombie.
    for (pid_t child : running) {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
    }
}

}  // namespace
}  // namespace zorvan::testing
