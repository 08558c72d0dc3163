// Without a session bus the program names an address no library connects to, so nothing forks
// to launch one; a bus the user has is left alone.
#include "ui/desktop/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ui/desktop/xvfb_support.h"
#include "support/app_test.h"

namespace {

using zorvan::testing::TempDir;

// Sets (or unsets, with nullopt) a variable for the test's length.
class ScopedEnv {
  public:
    // Remembers the variable's value before changing it; an unset variable leaves old_ empty, so
    // the destructor unsets it again rather than setting it to an empty string.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object, as the string literals passed
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

// Binding a Unix socket leaves a socket file at `path` even after the descriptor is closed, which
// is all the socket case needs: a socket named bus, with nothing listening.
void bindSocket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The `{}` above zeroes sun_path, and a path strictly shorter than it leaves at least one zero
    // byte after the copy, so the name stays terminated.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

// "(unset)" tells an absent variable apart from one set to an empty string, as the empty-address
// case needs.
std::string busAddress() {
    const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return value ? value : "(unset)";
}

TEST(SessionBusTest, OnlyAProgramWithoutABusGetsTheAddressThatStartsNothing) {
    enum class Runtime { Unset, Empty, WithSocket, WithPlainFile };
    struct Case {
        const char* name;
        std::optional<std::string> address;
        Runtime runtime;
        std::string expected;
    } cases[] = {
        {"no address, no runtime folder", std::nullopt, Runtime::Unset, "disabled:"},
        {"no address, runtime folder without bus", std::nullopt, Runtime::Empty, "disabled:"},
        {"empty address", std::string(), Runtime::Unset, "disabled:"},
        {"a file named bus that is no socket", std::nullopt, Runtime::WithPlainFile, "disabled:"},
        {"the standard socket", std::nullopt, Runtime::WithSocket, "(unset)"},
        {"an address of the user's", std::string("unix:path=/run/user/1000/bus"), Runtime::Unset,
         "unix:path=/run/user/1000/bus"},
    };
    // Each case gets a fresh runtime folder, holding a bus entry only when the case makes one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir runtime;
        if (c.runtime == Runtime::WithSocket) bindSocket(runtime.file("bus"));
        if (c.runtime == Runtime::WithPlainFile) {
            // A symbolic link to /dev/null is an entry named bus that is no socket.
            ASSERT_EQ(::symlink("/dev/null", runtime.file("bus").c_str()), 0);
        }
        // Set after the folder is ready; both variables are put back at the end of each turn,
        // before the folder goes.
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);
        ScopedEnv dir("XDG_RUNTIME_DIR", c.runtime == Runtime::Unset
                                             ? std::nullopt
                                             : std::optional<std::string>(runtime.path()));
        ui::desktop::avoidSessionBusAutolaunch();
        EXPECT_EQ(busAddress(), c.expected);
    }
}

// libdbus refuses the address at once rather than launching a bus.
TEST(SessionBusTest, TheAddressIsRefusedWithoutLaunchingABus) {
    // The tool is looked for at this one path only.
    if (::access("/usr/bin/dbus-send", X_OK) != 0) GTEST_SKIP() << "no dbus-send";
    ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnv dir("XDG_RUNTIME_DIR", std::nullopt);
    ui::desktop::avoidSessionBusAutolaunch();
    zorvan::testing::ChildProgram send(
        {"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.GetId"},
        {}, true);
    ASSERT_TRUE(send.started());
    // A non-empty result is taken to mean dbus-send wrote an error line about the address within
    // 30 seconds.
    EXPECT_NE(send.waitForErrorLine("address", 30), "");
    EXPECT_NE(send.finish(30), 0);
}

}  // namespace
