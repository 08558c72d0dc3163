#include "ui/screen_compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fnd/thread_check.h"
#include "gfx/context.h"
#include "ui/render.h"
#include "ui/screen.h"
#include "ui/window.h"

namespace ui {

struct ScreenCompositor::Kept {
    std::weak_ptr<Window> window;
    const Window* key = nullptr;
    std::uint64_t generation = 0;
    gfx::ImagePtr image;
};

namespace {

// Whether the view, or a subview of it (a few levels down), paints every pixel of `area` (in
// the view's bounds coordinates) with an opaque colour of its own: a plain rectangle, fully
// opaque, unmasked, not turned or scaled. Nothing beneath then shows through there.
bool paintsAll(const View& view, const Layer::Presentation& p, const gfx::Rect& area, int depth) {
    if (view.isHidden() || p.opacity < 1 || view.layer().mask()) return false;
    const gfx::Color& bg = p.backgroundColor;
    if (!bg.isPattern() && bg.alpha() >= 1 && p.cornerRadius <= 0 && p.bounds.contains(area))
        return true;
    if (depth == 0) return false;
    for (const auto& sub : view.subviews()) {
        const Layer::Presentation sp = sub->presentation();
        if (!sp.transform.isIdentity()) continue;
        // The subview's bounds centre sits at its position in this view's bounds.
        const gfx::Point offset{sp.position.x - sp.bounds.x() - sp.bounds.width() / 2,
                                sp.position.y - sp.bounds.y() - sp.bounds.height() / 2};
        const gfx::Rect inSub = area.offset(-offset.x, -offset.y);
        if (paintsAll(*sub, sp, inSub, depth - 1)) return true;
    }
    return false;
}

}  // namespace

ScreenCompositor::ScreenCompositor(float scale) : scale_(scale) {}

ScreenCompositor::~ScreenCompositor() = default;

std::vector<std::shared_ptr<Window>> ScreenCompositor::visibleWindows() {
    auto windows = Window::allWindows();
    std::erase_if(windows, [](const auto& w) {
        return w->isHidden() || w->presentation().opacity <= 0 || w->bounds().isEmpty();
    });
    std::stable_sort(windows.begin(), windows.end(), [](const auto& a, const auto& b) {
        return a->windowLevel() < b->windowLevel();
    });
    return windows;
}

std::shared_ptr<Window> ScreenCompositor::windowAt(gfx::Point point) {
    auto windows = visibleWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        auto& window = *it;
        window->layoutIfNeeded();
        gfx::Point inWindow = window->convertPoint_fromView(point, nullptr);
        if (window->hitTest_withEvent(inWindow, nullptr)) return window;
    }
    return nullptr;
}

ScreenCompositor::Kept& ScreenCompositor::keptFor(const std::shared_ptr<Window>& window) {
    std::erase_if(kept_, [](const Kept& k) { return k.window.expired(); });
    for (auto& k : kept_)
        if (k.key == window.get() && k.window.lock() == window) return k;
    kept_.push_back({window, window.get(), 0, nullptr});
    return kept_.back();
}

bool ScreenCompositor::needsFrame() const {
    auto windows = visibleWindows();
    if (windows.size() != lastShown_.size()) return true;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto& w = windows[i];
        if (w.get() != lastShown_[i] || w->layer().isTreeAnimating()) return true;
        auto k = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) {
            return k.key == w.get() && k.window.lock() == w;
        });
        if (k == kept_.end() || k->generation != w->layer().treeGeneration()) return true;
    }
    return false;
}

std::vector<std::pair<gfx::ImagePtr, gfx::Rect>> ScreenCompositor::windowPictures() {
    FND_ASSERT_MAIN_THREAD();
    auto windows = visibleWindows();
    lastShown_.clear();
    std::vector<std::pair<gfx::ImagePtr, gfx::Rect>> pictures;
    for (const auto& w : windows) {
        lastShown_.push_back(w.get());
        Kept& k = keptFor(w);
        bool animating = w->layer().isTreeAnimating();
        if (!k.image || animating || k.generation != w->layer().treeGeneration()) {
            k.image = render(*w, scale_);
            // Drawing lays the tree out first: what that changed is on this picture too.
            k.generation = w->layer().treeGeneration();
            ++rendered_;
        }
        if (k.image) pictures.push_back({k.image, w->frame()});
    }
    return pictures;
}

gfx::ImagePtr ScreenCompositor::compose() {
    auto pictures = windowPictures();
    gfx::Rect screen = Screen::main().bounds();
    // One opaque window over the whole screen is the screen: no copy.
    if (pictures.size() == 1 && pictures[0].first->isOpaque() && pictures[0].second == screen)
        return pictures[0].first;
    gfx::Context context(screen.size, scale_, true);
    if (!context.isValid()) return nullptr;
    for (const auto& [image, frame] : pictures)
        context.drawImage(image, frame);
    return context.makeImage();
}

bool ScreenCompositor::composeInto(std::uint8_t* pixels, int pixelWidth, int pixelHeight,
                                   int stride, const display::Damage& changed) {
    gfx::Rect screen = Screen::main().bounds();
    if (std::lround(screen.width() * scale_) != pixelWidth ||
        std::lround(screen.height() * scale_) != pixelHeight)
        return false;
    gfx::Context context(pixels, pixelWidth, pixelHeight, stride, scale_);
    if (!context.isValid()) return false;
    lastArea_ = screen;
    if (drawStraightInto(context, changed)) return true;
    auto pictures = windowPictures();
    if (pictures.empty()) return false;
    const auto& [first, frame] = pictures[0];
    if (pictures.size() == 1 && first->isOpaque() && frame == screen &&
        first->pixelWidth() == pixelWidth && first->pixelHeight() == pixelHeight) {
        // The screen is that window's picture: its rows as they are.
        const std::size_t row = std::size_t(pixelWidth) * 4;
        for (int y = 0; y < pixelHeight; ++y)
            std::memcpy(pixels + std::size_t(y) * std::size_t(stride),
                        first->data() + std::size_t(y) * std::size_t(first->stride()), row);
        return true;
    }
    // What no window covers is black, as on the phone.
    context.setFillColor(gfx::Color::blackColor());
    context.fillRect(screen);
    for (const auto& [image, at] : pictures)
        context.drawImage(image, at);
    return true;
}

bool ScreenCompositor::drawStraightInto(gfx::Context& context, const display::Damage& changed) {
    FND_ASSERT_MAIN_THREAD();
    auto windows = visibleWindows();
    if (windows.empty()) return false;
    const auto& w = windows[0];
    if (w->frame() != Screen::main().bounds()) return false;
    w->layoutIfNeeded();
    const Layer::Presentation p = w->presentation();
    // Only a window that paints the whole screen itself: nothing beneath shows through it, and
    // no picture of it need be kept, since what is over it is drawn again after it.
    constexpr int kDepth = 3;
    if (!paintsAll(*w, p, p.bounds, kDepth)) return false;
    // The windows over it (an alert and its dimming) from their pictures, drawn again only
    // when they changed.
    bool sameAsLast = lastShown_.size() == windows.size();
    for (std::size_t i = 0; sameAsLast && i < windows.size(); ++i)
        sameAsLast = lastShown_[i] == windows[i].get();
    bool aboveKept = true;
    std::vector<std::pair<gfx::ImagePtr, gfx::Rect>> above;
    for (std::size_t i = 1; i < windows.size(); ++i) {
        const auto& over = windows[i];
        Kept& k = keptFor(over);
        if (!k.image || over->layer().isTreeAnimating() ||
            k.generation != over->layer().treeGeneration()) {
            aboveKept = false;
            k.image = render(*over, scale_);
            k.generation = over->layer().treeGeneration();
            ++rendered_;
        }
        if (k.image) above.push_back({k.image, over->frame()});
    }
    Kept& k = keptFor(w);
    // The pixels hold this screen's last frame and only a rectangle of the lowest window
    // changed: the rest stays as it is. Rounded out to whole pixels, so no edge is blended with
    // the old frame.
    const bool within = changed.kind == display::Damage::Kind::Within &&
                        changed.root == &w->layer() && sameAsLast && aboveKept &&
                        !w->layer().isTreeAnimating();
    context.save();
    if (within) {
        const gfx::Rect r =
            changed.rect.offset(w->frame().x() - p.bounds.x(), w->frame().y() - p.bounds.y());
        const float x0 = std::floor(r.x() * scale_) / scale_;
        const float y0 = std::floor(r.y() * scale_) / scale_;
        const float x1 = std::ceil(r.maxX() * scale_) / scale_;
        const float y1 = std::ceil(r.maxY() * scale_) / scale_;
        lastArea_ = gfx::Rect{x0, y0, x1 - x0, y1 - y0}.intersection(Screen::main().bounds());
        context.clipToRect(lastArea_);
        ++renderedWithin_;
    }
    context.save();
    context.translate(w->frame().x() - p.bounds.x(), w->frame().y() - p.bounds.y());
    renderInContext(*w, context);
    context.restore();
    for (const auto& [image, at] : above)
        context.drawImage(image, at);
    context.restore();
    // Drawing lays the tree out first: what that changed is on this frame too.
    k.generation = w->layer().treeGeneration();
    k.image.reset();
    lastShown_.clear();
    for (const auto& shown : windows)
        lastShown_.push_back(shown.get());
    ++rendered_;
    return true;
}

gfx::ImagePtr renderScreen(float scale) {
    if (ScreenCompositor::visibleWindows().empty()) return nullptr;
    return ScreenCompositor(scale).compose();
}

}  // namespace ui
