#pragma once
// Windows of a private X server looked up, raised and captured in this process (XCB): polling a
// window many times a second costs the machine little, where a capture program per look would
// take most of a core.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "gfx/image.h"

struct xcb_connection_t;

namespace zorvan::testing {

class XDisplayClient {
  public:
    // ":N"; not connected when the server is not there.
    explicit XDisplayClient(const std::string& display);
    ~XDisplayClient();
    XDisplayClient(const XDisplayClient&) = delete;
    XDisplayClient& operator=(const XDisplayClient&) = delete;

    bool connected() const { return connection_ != nullptr; }

    // The first viewable window titled exactly `title` (of the process `pid` unless it is 0), in
    // the order of a walk of the tree from the root; 0 when there is none.
    std::uint32_t findWindow(const std::string& title, pid_t pid = 0);
    // Puts the window above its siblings, done when this returns.
    bool raise(std::uint32_t window);
    // The window's pixels as the server holds them (opaque); nullptr when it is gone or is not
    // 24 or 32 bits deep.
    gfx::ImagePtr capture(std::uint32_t window);

  private:
    std::uint32_t atom(const char* name);
    std::string title(std::uint32_t window);
    bool ownedBy(std::uint32_t window, pid_t pid);
    std::uint32_t search(std::uint32_t window, const std::string& title, pid_t pid);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t netWmName_ = 0, netWmPid_ = 0, utf8String_ = 0;
};

}  // namespace zorvan::testing
