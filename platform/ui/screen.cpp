/*
 * Keeps one process-wide device profile behind a mutex and derives every Screen query from a copy
 * of it, so each getter locks briefly and reads a whole, consistent profile. Screen::main is a
 * single lazily made instance, while the profile lives in a function-local static shared by all
 * calls; setProfile also passes the new scale on to gfx::Image.
 */
#include "ui/screen.h"

#include <mutex>

#include "fnd/str.h"
#include "gfx/image.h"
#include "ui/application.h"

namespace ui {

// Each preset lists, in order, the size in points, the scale, the system version text, the status
// bar height and the idiom.
const Screen::Profile Screen::Profile::iPhone4{{320, 480}, 2, "7.1", 20, Idiom::Phone};
const Screen::Profile Screen::Profile::iPhone5{{320, 568}, 2, "7.1", 20, Idiom::Phone};
const Screen::Profile Screen::Profile::iPhone6{{375, 667}, 2, "8.1", 20, Idiom::Phone};
const Screen::Profile Screen::Profile::iPad{{768, 1024}, 2, "7.1", 20, Idiom::Pad};

namespace {
// Function-local statics are built on first use, so the mutex and profile exist even when reached
// during another static's initialisation.
std::mutex& profileMutex() {
    static std::mutex m;
    return m;
}
Screen::Profile& current() {
    static Screen::Profile profile;
    return profile;
}
}  // namespace

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::setProfile(const Profile& profile) {
    {
        std::lock_guard lock(profileMutex());
        current() = profile;
    }
    // The image scale is set after the lock's scope ends, so gfx::Image is never called with the
    // profile mutex held.
    gfx::Image::setScreenScale(profile.scale);
}

Screen::Profile Screen::profile() const {
    std::lock_guard lock(profileMutex());
    // Returns a copy, so callers never hold a reference into a profile that a later setProfile
    // overwrites.
    return current();
}

gfx::Rect Screen::bounds() const {
    gfx::Size size = profile().size;
    return {0, 0, size.width, size.height};
}

float Screen::scale() const {
    return profile().scale;
}
std::string Screen::systemVersion() const {
    return profile().systemVersion;
}
int Screen::systemMajorVersion() const {
    return fnd::str::intValue(systemVersion());
}
float Screen::statusBarHeight() const {
    return profile().statusBarHeight;
}
float Screen::statusBarOverlap() const {
    return systemMajorVersion() >= 7 ? statusBarHeight() : 0;
}
Screen::Idiom Screen::idiom() const {
    return profile().idiom;
}

gfx::Rect Screen::applicationFrame() const {
    gfx::Rect frame = bounds();
    // The application is asked on each call; with the bar shown, a 320 × 480 screen with a 20
    // point bar gives the frame (0, 20, 320, 460).
    if (!Application::shared().isStatusBarHidden()) {
        float bar = statusBarHeight();
        frame.origin.y += bar;
        frame.size.height -= bar;
    }
    return frame;
}

}  // namespace ui
