/*
 * Lays out the emoji keyboard as buttons inside one paging scroll view, with one screen width per
 * page, and maps each press back to its emoji through the button's tag. create fills the emoji
 * list before building, because the layout makes one button per emoji and one delete key per page.
 * Presses reach the delegate only while it is still alive. The page marks sit outside the scroll
 * view and follow it through the scroll delegate callback.
 */
#include "sections/chat/emoji_view.h"

#include <cmath>

#include "gfx/font.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "service/chat/Emoji.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

float eu(float value) {
    return design_units(value);
}

// Turns a centre point into a frame of the given size, so the layout below can work in centres.
gfx::Rect centredAt(float x, float y, float w, float h) {
    return {x - w / 2, y - h / 2, w, h};
}

}  // namespace

emoji_view::emoji_view() = default;

std::shared_ptr<emoji_view> emoji_view::create(const gfx::Rect& frame) {
    auto view = fnd::make<emoji_view>();
    view->setFrame(frame);
    view->setBackgroundColor(gfx::Color::whiteColor());
    view->emoji_ = Emoji::allEmoji();
    view->init_emoji_view();
    return view;
}

void emoji_view::init_emoji_view() {
    const gfx::Rect own = bounds();
    const float page = ui::Screen::main().bounds().size.width;
    scroll_ = fnd::make<ui::ScrollView>(gfx::Rect(0, 0, own.width(), own.height()));
    scroll_->setPagingEnabled(true);
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self<emoji_view>()));

    const auto self = weakSelf<emoji_view>();
    for (std::size_t i = 0; i < emoji_.size(); ++i) {
        const int pageIndex = static_cast<int>(i) / kPerPage;
        const int cell = static_cast<int>(i) % kPerPage;
        auto button = fnd::make<ui::Button>();
        // Seven columns 88 design units apart from x 56, and rows 88 apart from y 56, offset by
        // one screen width per page; emoji 23 is page 1, cell 3, centred at screen width plus 320
        // units across and 56 down.
        button->setFrame(centredAt(pageIndex * page + eu((cell % 7) * 88 + 56),
                                   eu(56 + (cell / 7) * 88), eu(64), eu(64)));
        button->setBackgroundColor(gfx::Color::clearColor());
        button->setTitle_forState(emoji_[i], ui::ControlState::Normal);
        // Where the emoji font has no colours, the glyphs take the title colour.
        button->setTitleColor_forState(gfx::Color::blackColor(), ui::ControlState::Normal);
        button->titleLabel()->setFont(gfx::Font::systemFont(eu(60)));
        button->titleLabel()->setTextAlignment(gfx::TextAlignment::Center);
        // The tag carries the emoji's index, which pressed_emoji recovers by subtracting
        // kFirstTag.
        button->setTag(kFirstTag + static_cast<int>(i));
        button->addTarget(self, fnd::bindWeak(self, &emoji_view::pressedKey),
                          ui::ControlEvent::TouchUpInside);
        scroll_->addSubview(button);
        // The first cell of each page adds that page's delete key in column 6 of row 2, the place
        // after cell 19 (column 5, row 2), so each page with an emoji gets one.
        if (cell == 0) {
            auto key = fnd::make<ui::Button>();
            key->setFrame(
                centredAt(pageIndex * page + eu(6 * 88 + 56), eu(56 + 2 * 88), eu(64), eu(64)));
            key->setImage_forState(gfx::Image::named("message_face_delete.png"),
                                   ui::ControlState::Normal);
            key->setImage_forState(gfx::Image::named("message_face_delete_over.png"),
                                   ui::ControlState::Highlighted);
            key->addTarget(self, fnd::bindWeak(self, &emoji_view::delete_face_emoji),
                           ui::ControlEvent::TouchUpInside);
            scroll_->addSubview(key);
            deleteKeys_.push_back(key);
        }
    }

    for (int k = -1; k <= 1; ++k) {
        auto mark = fnd::make<ui::ImageView>(
            centredAt(own.midX() + k * 30, own.height() - 30, eu(14), eu(14)));
        mark->setImage(gfx::Image::named("message_face_default.png"));
        mark->setHighlightedImage(gfx::Image::named("message_face_current.png"));
        addSubview(mark);
        marks_.push_back(mark);
    }
    update_idx(0);
    // Rounds up so a partial page still scrolls into view: 45 emoji give ceil(2.25) = 3 pages.
    const float pages = std::ceil(static_cast<float>(emoji_.size()) / kPerPage);
    scroll_->setContentSize({own.width() * pages, 0});
    addSubview(scroll_);
}

void emoji_view::pressedKey(ui::Control& key) {
    pressed_emoji(key.tag());
}

void emoji_view::pressed_emoji(int tag) {
    const int index = tag - kFirstTag;
    // Tags outside the emoji list are ignored.
    if (index < 0 || index >= static_cast<int>(emoji_.size())) return;
    if (auto d = face_delegate.lock()) d->select_face_emoji_with_key(emoji_[index]);
}

void emoji_view::delete_face_emoji() {
    if (auto d = face_delegate.lock()) d->delete_face_emoji(emoji_);
}

void emoji_view::update_idx(int page) {
    for (std::size_t k = 0; k < marks_.size(); ++k)
        marks_[k]->setHighlighted(static_cast<int>(k) == page);
}

void emoji_view::scrollViewDidScroll(ui::ScrollView& scroll) {
    const float width = bounds().width();
    if (width <= 0) return;
    // Adding 50 before truncating makes a page current once it is within 50 units of fully in
    // view: with width 320, an offset of 280 gives 330 / 320 = page 1.
    update_idx(static_cast<int>((std::fabs(scroll.contentOffset().x) + 50) / width));
}

}  // namespace zorvan
