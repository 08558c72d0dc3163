/*
 * Reads an SDL window's X11 details through SDL_GetWindowWMInfo: the connection's descriptor, the
 * window id and the Xlib display. Each falls back to -1, 0 or nullptr when the window is null or
 * is not on X11.
 */
#include "ui/desktop/x11_window_info.h"

#include <SDL_syswm.h>

#include "ui/desktop/sdl_library.h"

namespace ui::desktop {

namespace {
bool x11Info(const SdlLibrary& sdl, SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL needs the version filled in before it will answer the info call.
    SDL_VERSION(&info.version);
    return window && sdl.GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
}  // namespace

int x11ConnectionFd(const SdlLibrary& sdl, SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Info(sdl, window, info)) return -1;
    return ConnectionNumber(info.info.x11.display);
}

unsigned long x11WindowId(const SdlLibrary& sdl, SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Info(sdl, window, info)) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

void* x11Display(const SdlLibrary& sdl, SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Info(sdl, window, info)) return nullptr;
    return info.info.x11.display;
}

// QLength counts only events Xlib already holds in memory, so this never reads or blocks; a null
// display gives zero.
int x11EventsAlreadyQueued(void* display) {
    return display ? QLength(static_cast<Display*>(display)) : 0;
}

}  // namespace ui::desktop
