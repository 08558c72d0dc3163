#pragma once

#include <SDL.h>

#include <string>

namespace ui::desktop {

// SDL2, opened at run time rather than linked: it brings some fifty libraries of its own (sound
// servers, Wayland, input methods), whose loading and relocation is the largest part of a
// program's start. A program that shows a window starts loading it (and the video subsystem)
// on a thread of its own while the launch builds the screens; a headless program never loads
// it. The functions the window host uses are reached through this table.
class SdlLibrary {
  public:
#define ZORVAN_SDL_FUNCTIONS(X)                                           \
    X(BlitSurface, SDL_UpperBlit)                                         \
    X(CreateRGBSurfaceWithFormatFrom, SDL_CreateRGBSurfaceWithFormatFrom) \
    X(CreateWindow, SDL_CreateWindow)                                     \
    X(DestroyWindow, SDL_DestroyWindow)                                   \
    X(FillRect, SDL_FillRect)                                             \
    X(FreeSurface, SDL_FreeSurface)                                       \
    X(GetDisplayUsableBounds, SDL_GetDisplayUsableBounds)                 \
    X(GetError, SDL_GetError)                                             \
    X(GetMouseState, SDL_GetMouseState)                                   \
    X(GetVersion, SDL_GetVersion)                                         \
    X(GetWindowBordersSize, SDL_GetWindowBordersSize)                     \
    X(GetWindowSurface, SDL_GetWindowSurface)                             \
    X(HasEvents, SDL_HasEvents)                                           \
    X(InitSubSystem, SDL_InitSubSystem)                                   \
    X(MapRGB, SDL_MapRGB)                                                 \
    X(PollEvent, SDL_PollEvent)                                           \
    X(SetHint, SDL_SetHint)                                               \
    X(SetSurfaceBlendMode, SDL_SetSurfaceBlendMode)                       \
    X(SetWindowPosition, SDL_SetWindowPosition)                           \
    X(SetWindowSize, SDL_SetWindowSize)                                   \
    X(StartTextInput, SDL_StartTextInput)                                 \
    X(UpdateWindowSurface, SDL_UpdateWindowSurface)                       \
    X(UpdateWindowSurfaceRects, SDL_UpdateWindowSurfaceRects)

#define ZORVAN_SDL_MEMBER(name, function) decltype(&function) name = nullptr;
    ZORVAN_SDL_FUNCTIONS(ZORVAN_SDL_MEMBER)
#undef ZORVAN_SDL_MEMBER
    // Declared with the X11 headers (x11_window_info.cpp), which must not reach other files.
    SDL_bool (*GetWindowWMInfo)(SDL_Window*, struct SDL_SysWMinfo*) = nullptr;

    // Starts loading the library and its video subsystem on a thread of its own; returns at
    // once. Main thread only; harmless to call again.
    static void prepareInBackground();
    // The library with its video subsystem up (waiting for a load begun in the background, or
    // loading now); nullptr, with the reason in `error`, when it cannot be loaded or no display
    // can be opened. Main thread only.
    static const SdlLibrary* ready(std::string& error);

  private:
    SdlLibrary() = default;
    static void load();
};

}  // namespace ui::desktop
