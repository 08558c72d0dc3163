#pragma once

namespace ui::glib_pump {

// Drives GLib's default main context from the host's main run loop: before the loop sleeps, the
// context's descriptors go into one epoll set and its next time-out into a timerfd, both
// watched by the loop, so the loop's single wait covers the engine too. Engine callbacks then
// run as ordinary run-loop events. Main thread only; installing again does nothing.
void install();

// Dispatches what GLib has ready now, without waiting.
void dispatchReady();

}  // namespace ui::glib_pump
