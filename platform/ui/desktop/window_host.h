#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/geometry.h"

namespace ui::desktop {

class InputRouter;

// A desktop window (SDL2 on X11) that shows the application's windows as the phone's screen
// would (every visible window by level, an alert dimming what is beneath: ui::ScreenCompositor):
// the screen profile's size in points times its scale, or half that, and never taller than the
// display's usable height (the scale shrinks to fit, keeping the aspect). Resized, the window
// shows the whole screen scaled to fit it, keeping the screen's proportions, centred between
// black bands. It draws only when
// something visible changed or an animation runs, and then only the windows that changed, at
// most once a display frame, just before the main run loop goes to sleep; the loop watches the
// display connection as an event source, so an idle program sleeps in one poll. Mouse, wheel
// and keyboard go through an InputRouter to the topmost window that takes the touch; Escape,
// Alt+Left and the mouse's back button are the escape gesture (ui::performEscape). Main thread
// only; at most one host at a time.
class WindowHost {
  public:
    struct Options {
        std::string title = "Zorvan";
        // Half the screen's pixels in each direction (the windows drawn at half the scale).
        bool halfSize = false;
        // A picture of the bundle's images (gfx::Image::named) shown from the first frame until
        // one of the application's windows is visible, as a phone shows an application's launch
        // picture while it starts; empty: the screen is black until then.
        std::string launchImageName;
    };

    // Starts loading the window's library and connecting to the display on a thread of its own,
    // so that open() after the launch finds them ready. Main thread only.
    static void prepareInBackground();
    // Opens the window on the desktop's display and presents its first frame at once, showing
    // the windows as they are, or the launch picture while none is visible (work queued
    // meanwhile shows on the frames after); nullptr (and a logged reason) when no display can
    // be opened, so the program carries on headless. May be called before the application
    // launches, so that its launch picture shows while it does.
    static std::unique_ptr<WindowHost> open(const Options& options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The screen's size in pixels within the window and the scale the windows are drawn at.
    gfx::Size pixelSize() const;
    float drawScale() const;
    // The X window id, for tools that find the window (capture, synthetic input).
    unsigned long nativeWindowId() const;

    // Handles the display's queued events and draws if anything visible changed; the run loop
    // does this itself before it sleeps. Returns whether a frame was presented.
    bool update();
    std::uint64_t framesPresented() const;
    // How many times the display connection was polled for events; the loop's turns that the
    // display had no part in (timers, tasks) poll it only when events already wait.
    std::uint64_t eventPolls() const;
    // When the first frame was handed to the display, in seconds on the steady clock; negative
    // before it.
    double firstFrameSeconds() const;
    // When the first frame showing one of the application's windows (not the launch picture)
    // was handed to the display, likewise.
    double firstWindowsFrameSeconds() const;
    // Whether the last frame shows the windows as they are now (nothing changed since, no
    // animation running).
    bool isUpToDate() const;
    // Mean seconds one frame took to draw and hand to the display.
    double meanFrameCostSeconds() const;
    // Seconds from the first input event handled after the previous frame to the frame that
    // showed its effect; negative before any.
    double lastInputToFrameSeconds() const;

  private:
    struct Impl;
    explicit WindowHost(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui::desktop
