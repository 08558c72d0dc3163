/*
 * Builds and runs the version intro pager. The factory returns nothing when the marker file in the
 * folder already holds the key. Otherwise it creates the view under a `shared_ptr` first and only
 * then initialises it, because initialisation hands `shared_from_this()` to the scroll view.
 * Scrolling and taps both lead to `finish`, guarded by `overFlag_`. `finish` records the key,
 * hides the view and removes it later.
 */
#include "app/setup_app_instru_view.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "gfx/image.h"
#include "kit/GRPageControl.h"
#include "ui/image_view.h"
#include "ui/screen.h"
#include "ui/tap_gesture_recognizer.h"

namespace zorvan {

std::shared_ptr<setup_app_instru_view>
setup_app_instru_view::return_setup_instance_by_img_array_frame_key_dir(
    const std::vector<std::string>& pictures, const gfx::Rect& frame, const std::string& key,
    const std::string& dir) {
    auto marker = fnd::plist::unarchive(fnd::file::join(dir, kMarkerName));
    // Any other marker content, a missing file or a non-string value shows the pager.
    if (marker && marker->is_string() && marker->get<std::string>() == key) return nullptr;
    auto view = std::make_shared<setup_app_instru_view>();
    view->init_with_setup_app_img_array_frame_key_dir(pictures, frame, key, dir);
    return view;
}

void setup_app_instru_view::mark_seen(const std::string& key, const std::string& dir) {
    // Every launch of a seen version asks again: a marker already in place is not written (and
    // synced to disk) anew.
    const std::string path = fnd::file::join(dir, kMarkerName);
    auto marker = fnd::plist::unarchive(path);
    // An identical marker is left untouched, avoiding a rewrite.
    if (marker && marker->is_string() && marker->get<std::string>() == key) return;
    fnd::plist::archive(key, path);
}

void setup_app_instru_view::init_with_setup_app_img_array_frame_key_dir(
    const std::vector<std::string>& pictures, const gfx::Rect& frame, const std::string& key,
    const std::string& dir) {
    // The frame must be set before `init_setup_app_img`, which sizes everything from `bounds()`.
    setFrame(frame);
    setBackgroundColor(gfx::Color::whiteColor());
    fnd::file::removeAll(fnd::Sandbox::documentsPath("app_cache_support_dir"));
    overFlag_ = false;
    pictures_ = pictures;
    init_setup_app_img(pictures_);
    key_ = key;
    dir_ = dir;
}

void setup_app_instru_view::init_setup_app_img(const std::vector<std::string>& pictures) {
    const float w = bounds().width(), h = bounds().height();
    const int n = int(pictures.size());
    scroll_ = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, w, h});
    scroll_->setPagingEnabled(true);
    scroll_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    scroll_->setUserInteractionEnabled(true);
    // Content spans n+1 widths, with the last one left blank; scrolling onto it finishes the
    // intro. With 3 pictures at width 320 the content is 1280 wide.
    scroll_->setContentSize({(n + 1) * w, 0});
    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    tap_->addTarget(self<setup_app_instru_view>(), &setup_app_instru_view::tapMethod);
    scroll_->addGestureRecognizer(tap_);

    for (int i = 0; i < n; ++i) {
        auto picture = gfx::Image::named(pictures[std::size_t(i)]);
        // A missing or zero-width image is skipped, and its page slot stays blank so later pages
        // keep their positions.
        if (!picture || picture->size().width <= 0) continue;
        // Scaled to the view width, keeping the aspect ratio, and centred vertically: a 640×1136
        // picture at width 320 gets height 568.
        float height = picture->size().height * w / picture->size().width;
        auto page = std::make_shared<ui::ImageView>(gfx::Rect{i * w, (h - height) / 2, w, height});
        page->setImage(picture);
        scroll_->addSubview(page);
    }
    addSubview(scroll_);

    const gfx::Rect screen = ui::Screen::main().bounds();
    // Sizes are in units of a 640-wide screen: at width 320 the unit is 0.5, so dots have radius
    // 3.5 and sit 14 apart.
    const float unit = screen.width() / 640;
    pageCtrl_ = GRPageControl::create({0, 0, n * 30 * unit, 20 * unit});
    pageCtrl_->setCenter({screen.width() / 2, screen.height() - 100 * unit});
    pageCtrl_->setRadius(7 * unit);
    pageCtrl_->setSelectedRadius(7 * unit);
    pageCtrl_->setDotInterval(28 * unit);
    pageCtrl_->setSelectedColor(gfx::Color::rgba(1, 164.0f / 255, 187.0f / 255));
    pageCtrl_->setNormalColor(gfx::Color::rgba(0, 0, 0, 0.2f));
    pageCtrl_->setNumberOfPages(n);
    pageCtrl_->setCurrentPage(0);
    pageCtrl_->setBackgroundColor(gfx::Color::clearColor());
    addSubview(pageCtrl_);
}

void setup_app_instru_view::scrollViewDidScroll(ui::ScrollView& scroll) {
    const float w = bounds().width();
    const int n = int(pictures_.size());
    const float x = scroll.contentOffset().x;
    // Rounds the offset to the nearest page: with w=320 and x=500, 500/320+0.5 ≈ 2.06 gives page
    // 2.
    int page = int(std::fabs(x / w + 0.5f));
    pageCtrl_->setCurrentPage(page);
    // The dots are hidden once the blank trailing page is reached.
    pageCtrl_->setHidden(page >= n);
    // Finishing needs the offset within 30 points of the blank page (n·w, e.g. 960 for 3 pages at
    // 320); `overFlag_` stops repeated scroll events from finishing twice.
    if (std::fabs(x - n * w) < 30 && !overFlag_) finish();
}

void setup_app_instru_view::tapMethod(ui::TapGestureRecognizer& tap) {
    if (tap.state() != ui::GestureRecognizer::State::Ended) return;
    const float w = bounds().width();
    const int n = int(pictures_.size());
    // The target is the page after the one the dots show, so a tap on the last picture moves to
    // the blank page.
    const int next = pageCtrl_->currentPage() + 1;
    auto weak = weakSelf<setup_app_instru_view>();
    // The completion holds only a weak reference, so the animation does not keep a removed view
    // alive.
    scroll_->setContentOffset_animated({next * w, 0}, true, [weak, next, n](bool) {
        auto me = weak.lock();
        if (!me) return;
        // Reaching the blank page by tap finishes just as scrolling does.
        if (next == n && !me->overFlag_)
            me->finish();
        else
            me->pageCtrl_->setCurrentPage(next);
    });
}

void setup_app_instru_view::finish() {
    overFlag_ = true;
    // Detaching the delegate stops further scroll callbacks from reaching this view after it is
    // done.
    scroll_->setDelegate({});
    mark_seen(key_, dir_);
    setHidden(true);
    // The strong capture keeps the view alive for the 1.5 seconds until it removes itself.
    fnd::dispatch::after(1.5, [me = self<setup_app_instru_view>()] { me->clear_self(); });
}

void setup_app_instru_view::clear_self() {
    removeFromSuperview();
}

}  // namespace zorvan
