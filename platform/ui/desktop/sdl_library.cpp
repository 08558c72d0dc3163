#include "ui/desktop/sdl_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <thread>

#include "fnd/thread.h"

namespace ui::desktop {

namespace {

struct Loaded {
    SdlLibrary* library = nullptr;
    void* handle = nullptr;
    std::string error;
    std::thread loader;
    bool begun = false;
    // A program that ends before its window opened waits for the load rather than ending
    // under it.
    ~Loaded() {
        if (loader.joinable()) loader.join();
    }
};

Loaded& loaded() {
    static Loaded state;
    return state;
}

}  // namespace

void SdlLibrary::load() {
    Loaded& state = loaded();
    state.error.clear();
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        state.error = reason ? reason : "libSDL2-2.0.so.0 not found";
        return;
    }
    state.handle = handle;
    auto* library = new SdlLibrary();
#define ZORVAN_SDL_RESOLVE(name, function)                                           \
    library->name = reinterpret_cast<decltype(&function)>(dlsym(handle, #function)); \
    if (!library->name) {                                                            \
        state.error = "libSDL2 lacks " #function;                                    \
        delete library;                                                              \
        return;                                                                      \
    }
    ZORVAN_SDL_FUNCTIONS(ZORVAN_SDL_RESOLVE)
#undef ZORVAN_SDL_RESOLVE
    library->GetWindowWMInfo =
        reinterpret_cast<decltype(library->GetWindowWMInfo)>(dlsym(handle, "SDL_GetWindowWMInfo"));
    if (!library->GetWindowWMInfo) {
        state.error = "libSDL2 lacks SDL_GetWindowWMInfo";
        delete library;
        return;
    }
    // The program takes SIGINT and SIGTERM itself; the loop needs the X11 connection's fd.
    library->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    library->SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Frames are drawn by the CPU: the window surface is the display's own shared-memory image,
    // not a GL texture (a software GL would cost seconds of set-up and threads of its own).
    library->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    library->SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (!std::getenv("SDL_VIDEODRIVER")) library->SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (library->InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.error = library->GetError();
        delete library;
        return;
    }
    // The video subsystem stays up until exit: closing it unloads the X libraries it opened,
    // and the next window would only load them again.
    state.library = library;
}

void SdlLibrary::prepareInBackground() {
    Loaded& state = loaded();
    if (state.begun) return;
    state.begun = true;
    state.loader = fnd::startThread([] {
        load();
        // SDL keeps per-thread data (its last error) that it frees itself only for threads it
        // started; this one ends here.
        using Cleanup = void (*)();
        if (void* handle = loaded().handle)
            if (auto cleanup = reinterpret_cast<Cleanup>(dlsym(handle, "SDL_TLSCleanup")))
                cleanup();
    });
}

const SdlLibrary* SdlLibrary::ready(std::string& error) {
    Loaded& state = loaded();
    state.begun = true;
    if (state.loader.joinable())
        state.loader.join();
    else if (!state.library)
        load();  // not begun, or an earlier attempt failed (no display then): try again
    error = state.error;
    return state.library;
}

}  // namespace ui::desktop
