#include "ui/desktop/x11_window_info.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace ui::desktop {

namespace {
bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
}  // namespace

int x11ConnectionFd(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Info(window, info)) return -1;
    return ConnectionNumber(info.info.x11.display);
}

unsigned long x11WindowId(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Info(window, info)) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

}  // namespace ui::desktop
