/*
 * Shows picture pages side by side on one wide strip view that slides sideways inside the
 * full-screen root. viewDidLoad lays out one img_url_view_unit per address, each W wide at x =
 * i·W. scroll_with_x moves the strip during a drag, scroll_end picks the nearest page and
 * scroll_to_idx animates to it. When an animation ends on a new page, that page's download is
 * restarted, every page is told the index so far pages drop their pictures, preIdx_ records the
 * page and the dots are redrawn.
 */
#include "kit/pictures/image_url_scroll_view_control.h"

#include <algorithm>
#include <cmath>

#include "gfx/context.h"
#include "kit/pictures/img_url_view_unit.h"
#include "ui/image_view.h"
#include "ui/screen.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

image_url_scroll_view_control::image_url_scroll_view_control(std::vector<std::string> urls)
    : urls_(std::move(urls)) {}

void image_url_scroll_view_control::loadView() {
    auto root = fnd::make<ui::View>(ui::Screen::main().bounds());
    root->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                              ui::AutoresizingMask::FlexibleHeight);
    setView(root);
}

void image_url_scroll_view_control::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::blackColor());
    gfx::Size size = root->bounds().size;
    const float W = size.width, H = size.height;
    const int n = static_cast<int>(urls_.size());
    // Example: a 320-wide screen and 4 addresses give a strip 1280 wide, with page i starting at
    // i·320.
    strip_ = fnd::make<ui::View>(gfx::Rect(0, 0, W * n, H));
    for (int i = 0; i < n; ++i) {
        auto page = img_url_view_unit::create({i * W, 0, W, H}, urls_[i], i);
        strip_->addSubview(page);
        pages_.push_back(page);
    }
    root->addSubview(strip_);
    if (n == 0) {
        // Nothing to page through: any tap leaves.
        auto tap = fnd::make<ui::TapGestureRecognizer>();
        auto weak = weakSelf<image_url_scroll_view_control>();
        tap->addAction(fnd::bindWeak(weak, &image_url_scroll_view_control::cancel_scan));
        root->addGestureRecognizer(tap);
        // Returning here leaves dots_ empty, so showDots does nothing for an empty viewer.
        return;
    }
    dots_ = fnd::make<ui::ImageView>();
    root->addSubview(dots_);
    showDots(0);
}

void image_url_scroll_view_control::showDots(int index) {
    if (!dots_) return;
    auto picture = draw_scroll_index_all_count(index, static_cast<int>(pages_.size()));
    if (!picture) return;
    gfx::Size size = view()->bounds().size, s = picture->size();
    dots_->setImage(picture);
    // The dots are drawn 50 pixels a page and shown at a fifth of that, 10 points a page, centred
    // 70 points above the bottom.
    dots_->setFrame({0, 0, s.width / 5, s.height / 5});
    dots_->setCenter({size.width / 2, size.height - 70});
}

void image_url_scroll_view_control::scroll_to_idx(int index) {
    const int n = static_cast<int>(pages_.size());
    if (n == 0 || !strip_) return;
    index = std::clamp(index, 0, n - 1);
    const float W = view()->bounds().size.width;
    auto weak = weakSelf<image_url_scroll_view_control>();
    // The frame change runs in the animation block, which captures this directly; the completion
    // holds only a weak reference and does nothing if the viewer is gone by then.
    ui::View::animate(
        kPageDuration,
        [this, index, W] {
            gfx::Rect f = strip_->frame();
            f.origin.x = -index * W;
            strip_->setFrame(f);
        },
        [weak, index](bool) {
            auto self = weak.lock();
            if (!self) return;
            // Only a real page change restarts the page's download and moves pictures in and out
            // of memory; settling back on the same page just redraws the dots.
            if (index != self->preIdx_) {
                self->pages_[index]->start();
                for (const auto& page : self->pages_)
                    page->refresh_img(index);
            }
            self->preIdx_ = index;
            self->showDots(index);
        });
}

void image_url_scroll_view_control::scroll_pre() {
    scroll_to_idx(preIdx_ - 1);
}

void image_url_scroll_view_control::scroll_next() {
    scroll_to_idx(preIdx_ + 1);
}

void image_url_scroll_view_control::scroll_end() {
    if (!strip_) return;
    const float W = view()->bounds().size.width;
    const float x = strip_->frame().origin.x;
    // Example: W 320 and x -500 give 500/320 = 1.56, rounded to page 2.
    int index = static_cast<int>(std::lround(std::abs(x) / W));
    // A strip pulled more than 100 points right of the first page would otherwise count that
    // distance as pages, so it goes back to page 0; scroll_to_idx clamps any index past the last
    // page.
    if (x > 100) index = 0;
    scroll_to_idx(index);
}

void image_url_scroll_view_control::scroll_with_x(float dx) {
    if (!strip_) return;
    gfx::Rect f = strip_->frame();
    f.origin.x += dx;
    strip_->setFrame(f);
}

bool image_url_scroll_view_control::can_scroll(float dx) const {
    if (!strip_) return false;
    const float W = pages_.empty() ? 0 : pages_.front()->frame().size.width;
    // True only while the move keeps the strip short of the current page's rest position: with
    // preIdx_ 1 and W 320 the rest is -320, so from x -300 a move of -10 (to -310) is allowed and
    // -30 (to -330) is not.
    const float x = strip_->frame().origin.x, home = -preIdx_ * W;
    if (dx < 0) return x + dx > home;
    if (dx > 0) return x + dx < home;
    return false;
}

void image_url_scroll_view_control::cancel_scan() {
    dismissViewControllerAnimated_completion(true, {});
}

gfx::ImagePtr image_url_scroll_view_control::draw_scroll_index_all_count(int index, int count) {
    if (count <= 0) return nullptr;
    gfx::Context context({count * 50.0f, 50}, 1, false);
    if (!context.isValid()) return nullptr;
    for (int i = 0; i < count; ++i) {
        if (i == index) {
            context.setFillColor(gfx::Color::whiteColor());
            context.fillEllipse({index * 50.0f + 20 - 15, 25 - 15, 30, 30});
        } else {
            context.setFillColor(gfx::Color::rgba(0.5f, 0.5f, 0.5f, 1));
            context.fillEllipse({i * 50.0f + 15 - 10, 25 - 10, 20, 20});
        }
    }
    return context.makeImage();
}

}  // namespace zorvan
