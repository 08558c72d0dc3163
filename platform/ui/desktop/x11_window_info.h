#pragma once

// What the run loop and outside tools need of an SDL window on X11, kept in a file of its own
// because the X11 headers define macros (None, Status, Bool) that clash with the toolkit's names.
struct SDL_Window;

namespace ui::desktop {

class SdlLibrary;

// The display connection's descriptor; -1 when the window is not on X11.
int x11ConnectionFd(const SdlLibrary& sdl, SDL_Window* window);
// The X window id; 0 when the window is not on X11.
unsigned long x11WindowId(const SdlLibrary& sdl, SDL_Window* window);
// The window's Xlib display; nullptr when the window is not on X11.
void* x11Display(const SdlLibrary& sdl, SDL_Window* window);
// How many events Xlib has already read from the connection and not yet handed out; reads
// nothing from the connection.
int x11EventsAlreadyQueued(void* display);

}  // namespace ui::desktop
