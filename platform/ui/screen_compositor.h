#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/image.h"
#include "ui/display_state.h"

namespace gfx {
class Context;
}

namespace ui {

class Window;

// The screen as a person sees it: every visible window of the application, lowest level first
// (windows of one level in the order they were made), each drawn with its own alpha and
// background over those below, on black. Keeps the last picture of each window and draws a
// window again only when its tree changed (Layer::treeGeneration) or animates, so an alert
// fading in over a still screen costs the alert alone. Main thread only.
class ScreenCompositor {
  public:
    explicit ScreenCompositor(float scale);
    ~ScreenCompositor();
    ScreenCompositor(const ScreenCompositor&) = delete;
    ScreenCompositor& operator=(const ScreenCompositor&) = delete;

    float scale() const { return scale_; }

    // The windows on screen, bottom first: not hidden, not fully transparent.
    static std::vector<std::shared_ptr<Window>> visibleWindows();
    // The topmost visible window that takes a touch at the point (screen points), as the
    // phone delivers it: a window covering the screen (an alert's dimming) takes every touch,
    // so nothing beneath it is reached. nullptr where no window takes it.
    static std::shared_ptr<Window> windowAt(gfx::Point point);

    // Whether the screen differs from the last composed picture.
    bool needsFrame() const;
    // The screen now, in pixels of the screen's bounds at the scale.
    gfx::ImagePtr compose();
    // The same drawn straight into a window's own pixels (cairo's ARGB32 layout, the screen's
    // size at the scale), without a picture of the whole screen in between; false, leaving
    // them as they were, when no window is visible or the pixels do not fit. `changed` is what
    // changed since the pixels were last composed (display::takeDamage): a change within one
    // rectangle of the lowest window, under the same unchanged windows as last time, draws
    // that rectangle alone.
    bool composeInto(std::uint8_t* pixels, int pixelWidth, int pixelHeight, int stride,
                     const display::Damage& changed = {});
    // The part of the screen (points, on whole pixels) the last composeInto wrote: the
    // rectangle that changed when it drew that alone, else the whole screen. A host hands only
    // this part to the display.
    const gfx::Rect& lastComposedArea() const { return lastArea_; }
    // Windows drawn by compose() so far (ones taken from the kept pictures do not count).
    std::uint64_t windowsRendered() const { return rendered_; }
    // Of those, the ones drawn only within the rectangle that changed.
    std::uint64_t windowsRenderedWithin() const { return renderedWithin_; }

  private:
    struct Kept;
    Kept& keptFor(const std::shared_ptr<Window>& window);
    // Draws the lowest visible window straight into the context when it covers the screen
    // opaquely (no picture of it in between, none kept), and the windows over it from their
    // kept pictures; false, drawing nothing, otherwise.
    bool drawStraightInto(gfx::Context& context, const display::Damage& changed);
    // Every visible window's picture (drawn again where it changed) and its frame, bottom up.
    std::vector<std::pair<gfx::ImagePtr, gfx::Rect>> windowPictures();

    float scale_;
    std::vector<Kept> kept_;
    std::vector<const Window*> lastShown_;
    std::uint64_t rendered_ = 0;
    std::uint64_t renderedWithin_ = 0;
    gfx::Rect lastArea_;
};

// The screen drawn afresh, with nothing kept (a screenshot); nullptr without a visible window.
gfx::ImagePtr renderScreen(float scale);

}  // namespace ui
