#include "kit/pictures/show_img_view.h"

#include <cmath>

#include "kit/pictures/img_url_view_unit.h"
#include "ui/touch.h"

namespace zorvan {

namespace {

float fingerSpan(gfx::Point a, gfx::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

show_img_view::show_img_view(const std::string& url, const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::blackColor());
    page_ = img_url_view_unit::create({0, 0, frame.size.width, frame.size.height}, url, 0);
    // The page stops moves and ends in a paged viewer; here this view handles them.
    page_->setPassesTouches(true);
    addSubview(page_);
}

bool show_img_view::onPage(const ui::TouchSet& touches) const {
    return !touches.empty() && touches.front()->view().get() == page_.get();
}

void show_img_view::touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event*) {
    if (!onPage(touches)) return;
    endFlag_ = true;
    srcPt_ = touches.front()->locationInView(this);
}

void show_img_view::touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event* event) {
    if (!onPage(touches)) return;
    endFlag_ = false;
    const ui::TouchSet& all = event ? event->allTouches() : touches;
    if (all.size() == 1) {
        gfx::Point now = all[0]->locationInView(this),
                   before = all[0]->previousLocationInView(this);
        gfx::Point c = page_->center();
        page_->setCenter({c.x + now.x - before.x, c.y + now.y - before.y});
    } else if (all.size() == 2) {
        float was =
            fingerSpan(all[0]->previousLocationInView(this), all[1]->previousLocationInView(this));
        float is = fingerSpan(all[0]->locationInView(this), all[1]->locationInView(this));
        if (was > 0) page_->setTransform(page_->transform().scaled(is / was, is / was));
    }
}

void show_img_view::touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event*) {
    if (!onPage(touches) || !endFlag_) return;
    endFlag_ = false;
    if (auto delegate = delegate_.lock()) delegate->end_show_img_view(*this);
}

}  // namespace zorvan
