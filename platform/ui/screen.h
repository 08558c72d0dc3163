#pragma once

#include <string>

#include "gfx/geometry.h"

namespace ui {

// The device the application runs on: its size in points, its scale, the system version text
// and the status bar's height. The profile is settable (tests and the program's options pick a
// device); reading it is safe from any thread.
class Screen {
  public:
    enum class Idiom { Phone = 0, Pad = 1 };

    struct Profile {
        gfx::Size size{320, 480};
        float scale = 2;
        std::string systemVersion = "7.1";
        float statusBarHeight = 20;
        Idiom idiom = Idiom::Phone;

        // 320 × 480, 320 × 568 and 375 × 667 point phones, and a 768 × 1024 pad; all at scale 2.
        static const Profile iPhone4;
        static const Profile iPhone5;
        static const Profile iPhone6;
        static const Profile iPad;
    };

    static Screen& main();
    // Replaces the profile (also the scale gfx::Image::named prefers).
    static void setProfile(const Profile& profile);

    Profile profile() const;
    gfx::Rect bounds() const;
    float scale() const;
    std::string systemVersion() const;
    // The leading number of the system version ("7.1" gives 7).
    int systemMajorVersion() const;
    float statusBarHeight() const;
    // How far the status bar lies over a screen's content: its height from system version 7 on,
    // nothing before (older systems placed content below it).
    float statusBarOverlap() const;
    Idiom idiom() const;
    // The bounds less the status bar when it is shown.
    gfx::Rect applicationFrame() const;

  private:
    Screen() = default;
};

}  // namespace ui
