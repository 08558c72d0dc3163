#pragma once

#include <string>

namespace media {

// The audio session's current output route. There is no audio hardware here: the route is a
// name that tests (and the program's options) set, "Speaker" until then. An empty name is what
// early phones reported with the ring switch set to silent. Thread safe.
class AudioSession {
  public:
    static constexpr const char* kDefaultRoute = "Speaker";

    static std::string currentRouteName();
    static void setCurrentRouteName(std::string name);
    // Back to the default route.
    static void reset();
};

}  // namespace media
