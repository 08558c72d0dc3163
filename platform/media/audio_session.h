#pragma once

#include <functional>
#include <string>

namespace media {

// The process's audio session. There is no audio hardware here: the route is a name that tests
// (and the program's options) set, "Speaker" until then, and category, activation, the speaker
// override and the proximity sensor are states that tests read and script. Thread safe.
class AudioSession {
  public:
    static constexpr const char* kDefaultRoute = "Speaker";
    // Posted (no object) when the proximity state changes.
    static constexpr const char* kProximityStateDidChange =
        "UIDeviceProximityStateDidChangeNotification";

    enum class Category { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };

    static std::string currentRouteName();
    static void setCurrentRouteName(std::string name);

    static Category category();
    // False, and the category unchanged, while tests script a refusal.
    static bool setCategory(Category category);
    static bool isActive();
    static bool setActive(bool active);
    static bool speakerOverride();
    static void overrideOutputToSpeaker(bool speaker);

    // Asks for the right to record. The answer comes on a background thread, as scripted by
    // setRecordPermission (granted until then).
    static void requestRecordPermission(std::function<void(bool granted)> answer);
    static void setRecordPermission(bool granted);

    // Whether the device is close to the user's face; setting it posts kProximityStateDidChange.
    static bool proximityState();
    static void setProximityState(bool close);

    // Scripts failures of setCategory and setActive.
    static void setFailing(bool failing);

    // Back to the defaults: route "Speaker", solo ambient, inactive, no override, permission
    // granted, not close, not failing.
    static void reset();
};

}  // namespace media
