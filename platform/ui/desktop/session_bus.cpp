#include "ui/desktop/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace ui::desktop {

void avoidSessionBusAutolaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    // Where libdbus and GIO look when the address is not set.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat st {};
        std::string socket = std::string(runtime) + "/bus";
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
    }
    // An address of no transport: both libraries refuse it without starting anything.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace ui::desktop
