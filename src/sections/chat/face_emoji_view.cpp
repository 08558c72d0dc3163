/*
 * Runs the older emoji keyboard by hand from raw touches rather than a scroll view. The faces are
 * labels in one wide content view that the touch handlers shift sideways, and each face's centre
 * is recorded so that a touch point can be matched back to it. A touch starts two hold callbacks,
 * a repeating timer and a one-shot delayed call, both due after 0.3 s. Once both have reached
 * long_drag, the balloon shows and later moves follow the finger instead of the pages. On release
 * a face is sent only if the pages never moved, and the content snaps to one of three pages.
 */
#include "sections/chat/face_emoji_view.h"

#include <algorithm>
#include <cmath>

#include "fnd/dispatch.h"
#include "fnd/thread_check.h"
#include "fnd/timer.h"
#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "service/chat/Emoji.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/touch.h"

namespace zorvan {

namespace {

constexpr double kHoldSeconds = 0.3;

float fu(float value) {
    return design_units(value);
}

gfx::Rect faceCentredAt(float x, float y, float w, float h) {
    return {x - w / 2, y - h / 2, w, h};
}

}  // namespace

std::shared_ptr<face_emoji_view> face_emoji_view::initWithFrame(const gfx::Rect& frame) {
    auto view = fnd::make<face_emoji_view>();
    view->setFrame(frame);
    view->setBackgroundColor(gfx::Color::whiteColor());
    view->w_ = ui::Screen::main().bounds().width();
    view->faces_ = Emoji::allEmoji();
    view->init_emoji_view();
    return view;
}

face_emoji_view::~face_emoji_view() {
    if (timer_) timer_->invalidate();
}

void face_emoji_view::init_emoji_view() {
    const gfx::Rect own = bounds();
    // Three pages wide; the faces' recorded centres and the balloon use this view's coordinates,
    // which is why touches are read in them.
    content_ = fnd::make<ui::ImageView>(gfx::Rect{0, 0, 3 * own.width(), own.height()});
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        const int page = static_cast<int>(i) / kPerPage;
        const int cell = static_cast<int>(i) % kPerPage;
        const gfx::Point centre{page * w_ + fu(56 + 88 * (cell % 7)), fu(56 + 88 * (cell / 7))};
        auto label = fnd::make<ui::Label>(faceCentredAt(centre.x, centre.y, fu(64), fu(64)));
        label->setBackgroundColor(gfx::Color::clearColor());
        label->setTextAlignment(gfx::TextAlignment::Center);
        label->setFont(gfx::Font::systemFont(fu(60)));
        label->setText(faces_[i]);
        places_.emplace_back(faces_[i], centre);
        content_->addSubview(label);
    }
    addSubview(content_);

    // Added to the keyboard itself rather than the content, so it keeps its place while the pages
    // move.
    delete_ =
        fnd::make<ui::Button>(faceCentredAt(fu(88 * 6 + 56), fu(56 + 88 * 2), fu(64), fu(64)));
    delete_->setImage_forState(gfx::Image::named("message_face_delete.png"),
                               ui::ControlState::Normal);
    delete_->setImage_forState(gfx::Image::named("message_face_delete_over.png"),
                               ui::ControlState::Highlighted);
    delete_->addTarget(self<face_emoji_view>(), &face_emoji_view::delete_face_emoji,
                       ui::ControlEvent::TouchUpInside);
    addSubview(delete_);

    balloon_ = fnd::make<ui::ImageView>(gfx::Rect{0, 0, fu(100), fu(150)});
    balloon_->setImage(gfx::Image::named("emoji_tool_tip.png"));
    auto face = fnd::make<ui::Label>(gfx::Rect{0, 0, fu(100), fu(100)});
    face->setTag(kBalloonLabelTag);
    face->setBackgroundColor(gfx::Color::clearColor());
    face->setTextAlignment(gfx::TextAlignment::Center);
    face->setFont(gfx::Font::systemFont(fu(40)));
    balloon_->addSubview(face);
    balloon_->setHidden(true);
    // Inside the content so it moves with the pages and can be placed by content-view touch
    // points.
    content_->addSubview(balloon_);

    for (int k = -1; k <= 1; ++k) {
        auto mark = fnd::make<ui::ImageView>(
            faceCentredAt(own.midX() + k * 30, own.height() - fu(30), fu(14), fu(14)));
        mark->setImage(gfx::Image::named("message_face_default.png"));
        mark->setHighlightedImage(gfx::Image::named("message_face_current.png"));
        addSubview(mark);
        marks_.push_back(mark);
    }
    update_idx(0);
}

void face_emoji_view::update_idx(int page) {
    for (std::size_t k = 0; k < marks_.size(); ++k)
        marks_[k]->setHighlighted(static_cast<int>(k) == page);
}

std::optional<gfx::Point> face_emoji_view::placeOf(const std::string& face) const {
    for (const auto& [text, centre] : places_)
        if (text == face) return centre;
    return std::nullopt;
}

int face_emoji_view::page() const {
    // Rounds to the nearest page: an offset of -1.6 page widths gives page 2.
    return w_ > 0 ? static_cast<int>(std::lround(-content_->frame().x() / w_)) : 0;
}

std::optional<std::string> face_emoji_view::return_emoji_key_by_pt(gfx::Point point) const {
    const float reach = fu(40);
    for (const auto& [text, centre] : places_) {
        const float dx = centre.x - point.x, dy = centre.y - point.y;
        // Compares squared distances, so no square root is taken; with places 88 units apart and a
        // reach of 40 the circles never overlap, so at most one face matches.
        if (dx * dx + dy * dy < reach * reach) return text;
    }
    return std::nullopt;
}

void face_emoji_view::showBalloonAt(gfx::Point point) {
    balloon_->setCenter({point.x, point.y - fu(150)});
    balloon_->setHidden(false);
}

void face_emoji_view::stopHold() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void face_emoji_view::holdElapsed(std::uint64_t generation) {
    if (holdGeneration_ == generation) long_drag();
}

void face_emoji_view::long_drag() {
    // The first call only counts. The second call stops the timer, shows the balloon for a face
    // and lifts the count to 2, which touchesMoved reads as a hold. That second call is whichever
    // of the timer tick and the delayed call comes last at about 0.3 s.
    if (dragLongCount_ != 0) {
        stopHold();
        if (select_) showBalloonAt(lastPt_);
    }
    ++dragLongCount_;
}

void face_emoji_view::touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event*) {
    FND_ASSERT_MAIN_THREAD();
    if (touches.empty()) return;
    const auto& touch = touches.front();
    lastPt_ = touch->locationInView(content_.get());
    srcPt_ = touch->locationInView(this);
    scrollFlag_ = false;
    select_ = return_emoji_key_by_pt(lastPt_);
    if (auto label = std::dynamic_pointer_cast<ui::Label>(balloon_->viewWithTag(kBalloonLabelTag)))
        label->setText(select_.value_or(""));
    dragLongCount_ = 0;
    stopHold();
    // Bumping the generation makes a delayed call still pending from an earlier touch do nothing
    // in holdElapsed.
    const std::uint64_t generation = ++holdGeneration_;
    auto weak = weakSelf<face_emoji_view>();
    timer_ =
        fnd::Timer::scheduled(kHoldSeconds, true, fnd::bindWeak(weak, &face_emoji_view::long_drag));
    fnd::dispatch::after(kHoldSeconds,
                         fnd::bindWeak(weak, &face_emoji_view::holdElapsed, generation));
}

void face_emoji_view::touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event*) {
    if (touches.empty()) return;
    const auto& touch = touches.front();
    const gfx::Point p = touch->locationInView(content_.get());
    const gfx::Point q = touch->previousLocationInView(content_.get());
    // A move before the hold completes goes to the pages instead. It also stops the hold and marks
    // the touch as a scroll, so no face is sent on release.
    if (dragLongCount_ > 1 && select_) {
        showBalloonAt(p);
    } else {
        scrollFlag_ = true;
        gfx::Point centre = content_->center();
        content_->setCenter({centre.x + (p.x - q.x), centre.y});
        gfx::Rect f = content_->frame();
        // Keeps the content between page 2 (x = -2 screen widths) and page 0 (x = 0).
        const float x = std::clamp(f.x(), -2 * w_, 0.0f);
        content_->setFrame({x, f.y(), f.width(), f.height()});
        stopHold();
    }
    lastPt_ = p;
}

void face_emoji_view::touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event*) {
    if (touches.empty()) return;
    const gfx::Point e = touches.front()->locationInView(this);
    auto me = self<face_emoji_view>();
    if (select_ && !scrollFlag_) {
        const std::string face = *select_;
        // Cleared before the delegate call so the face is sent once per touch.
        select_.reset();
        if (auto d = delegate.lock()) d->select_face_emoji_with_key(face);
    }
    stopHold();
    // Drops the delayed hold call if it has not run yet.
    ++holdGeneration_;
    balloon_->setHidden(true);
    // A release more than 30 percent of the width left of the touch's start moves one page on;
    // otherwise the page is the truncated offset. With width 320 and content at x -100, a 120-unit
    // left drag gives page 0 + 1 = 1, while a 50-unit drag snaps back to 0.
    const bool movedLeft = std::fabs(e.x - srcPt_.x) > 0.3f * bounds().width() && e.x <= srcPt_.x;
    int page = static_cast<int>(-content_->frame().x() / w_) + (movedLeft ? 1 : 0);
    page = std::clamp(page, 0, 2);
    update_idx(page);
    // The closure holds a strong reference, keeping the view alive until the snap ends.
    ui::View::animate(0.2, [me, page] {
        gfx::Rect f = me->content_->frame();
        me->content_->setFrame({-page * me->w_, f.y(), f.width(), f.height()});
    });
}

void face_emoji_view::touchesCancelled_withEvent(const ui::TouchSet& touches,
                                                 const ui::Event* event) {
    // A cancelled touch sends nothing; the pages still come to rest on one.
    select_.reset();
    touchesEnded_withEvent(touches, event);
}

void face_emoji_view::delete_face_emoji() {
    if (auto d = delegate.lock()) d->delete_face_emoji(faces_);
}

void face_emoji_view::send_down(ui::View& view) {
    view.setBackgroundColor(gfx::Color::rgb255(255, 164, 187));
}

void face_emoji_view::send_info(ui::View& view) {
    view.setBackgroundColor(gfx::Color::rgb255(255, 73, 120));
    if (auto d = delegate.lock()) d->send_face_emoji_info();
}

}  // namespace zorvan
