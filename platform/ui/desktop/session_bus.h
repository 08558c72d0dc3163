#pragma once

namespace ui::desktop {

// The desktop libraries (SDL's input methods and screensaver, GTK) talk to the user's session
// bus when there is one. When there is none, libdbus forks itself to run dbus-launch, and in a
// program that already runs threads that child can lock up before it execs, leaving the window
// never opened. Without a session bus the program says so up front: connecting then fails at
// once and the libraries go on without it. Call at the start of main, before any thread of
// ours starts; an address already set, or the standard socket present, is left alone.
void avoidSessionBusAutolaunch();

}  // namespace ui::desktop
