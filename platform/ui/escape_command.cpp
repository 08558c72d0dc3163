/*
 * Finds the window under the screen's centre and walks the responder chain from the view in front,
 * asking each responder to perform the accessibility escape until one accepts.
 */
#include "ui/escape_command.h"

#include <memory>
#include <vector>

#include "fnd/thread_check.h"
#include "ui/screen.h"
#include "ui/screen_compositor.h"
#include "ui/window.h"

namespace ui {

namespace {

bool escapeAlong(std::shared_ptr<Responder> responder) {
    for (; responder; responder = responder->nextResponder()) {
        auto keep = responder;
        if (responder->accessibilityPerformEscape()) return true;
    }
    return false;
}

}  // namespace

bool performEscape() {
    FND_ASSERT_MAIN_THREAD();
    gfx::Rect screen = Screen::main().bounds();
    gfx::Point centre{screen.midX(), screen.midY()};
    auto window = ScreenCompositor::windowAt(centre);
    if (!window) return false;
    auto front = window->hitTest_withEvent(window->convertPoint_fromView(centre, nullptr), nullptr);
    if (front && front != window) return escapeAlong(front);
    auto subviews = window->subviews();
    // The last visible subview, drawn on top, starts the chain. Only that one is tried, because
    // the loop returns on the first visible subview it reaches from the end.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
        if (!(*it)->isHidden()) return escapeAlong(*it);
    return false;
}

}  // namespace ui
