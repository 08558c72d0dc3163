/*
 * Builds the report sheet's buttons from the bottom up and runs its show and hide animations. The
 * factory fills the action titles before init_view, which lays out one button per title with its
 * index as tag. The factory also remembers the resting position, so both animations can measure
 * from it. The dimming view exists only once start_action's slide has finished, and
 * action_sheet_idx copes when it does not.
 */
#include "sections/chat/message_action_sheet.h"

#include <cmath>

#include "fnd/thread_check.h"
#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

float sheetScreenHeight() {
    return ui::Screen::main().bounds().height();
}

}  // namespace

std::shared_ptr<message_action_sheet> message_action_sheet::init_with_frame_delegate(
    const gfx::Rect& frame, std::weak_ptr<message_action_sheet_delegate> delegate) {
    auto sheet = fnd::make<message_action_sheet>();
    // Starts one screen height below the resting frame, out of view until start_action.
    sheet->setFrame({frame.x(), frame.y() + sheetScreenHeight(), frame.width(), frame.height()});
    sheet->oriX_ = frame.x();
    sheet->oriY_ = frame.y();
    sheet->setBackgroundColor(gfx::Color::clearColor());
    sheet->actions_ = {"举报", "取消"};
    sheet->init_view();
    sheet->delegate_ = std::move(delegate);
    return sheet;
}

message_action_sheet::~message_action_sheet() = default;

void message_action_sheet::init_view() {
    const int n = static_cast<int>(actions_.size());
    const float width = bounds().width();
    const float height = bounds().height();
    auto me = self<message_action_sheet>();
    for (int i = 0; i < n; ++i) {
        // The number of buttons under this one; the last title sits at the bottom.
        const int below = n - 1 - i;
        const bool last = i == n - 1;
        auto button = fnd::make<ui::Button>();
        // Buttons are 90 units tall with a 12-unit separator between: with two titles, "举报" starts
        // at height - 192 and "取消" at height - 90, and the separator fills height - 102 to height
        // - 90.
        const float y = height - design_units(90) - below * design_units(102);
        button->setFrame({0, y, width, design_units(90)});
        // The last (cancelling) button gets the smaller font and the pink title colour.
        button->titleLabel()->setFont(
            gfx::Font::systemFont(std::trunc(design_units(last ? 30 : 34))));
        button->setTitleColor_forState(
            last ? gfx::Color::rgb255(255, 73, 120) : gfx::Color::rgb255(159, 159, 159),
            ui::ControlState::Normal);
        button->setTitle_forState(actions_[static_cast<std::size_t>(i)], ui::ControlState::Normal);
        button->setBackgroundColor(gfx::Color::whiteColor());
        button->setTag(i);
        button->addTarget(me, &message_action_sheet::btn_down, ui::ControlEvent::TouchDown);
        button->addTarget(me, &message_action_sheet::action_sheet_idx,
                          ui::ControlEvent::TouchUpInside);
        button->addTarget(me, &message_action_sheet::btn_out, ui::ControlEvent::TouchUpOutside);
        addSubview(button);
        buttons_.push_back(button);
        if (last) continue;
        auto separator =
            fnd::make<ui::ImageView>(gfx::Rect{0, y + design_units(90), width, design_units(12)});
        separator->setImage(gfx::Image::named("message_report_sep.png"));
        addSubview(separator);
    }
}

void message_action_sheet::start_action() {
    FND_ASSERT_MAIN_THREAD();
    auto me = self<message_action_sheet>();
    ui::View::animate(
        0.2,
        [me] {
            me->setFrame({me->oriX_, me->oriY_, me->frame().width(), me->frame().height()});
        },
        [me](bool) {
            me->alphaView_ = fnd::make<ui::View>(me->frame());
            me->alphaView_->setBackgroundColor(gfx::Color::white(0, 0.5f));
            me->alphaView_->setAlpha(0);
            // Index 0 puts the dimming view behind every button.
            me->insertSubview_atIndex(me->alphaView_, 0);
            ui::View::animate(0.2, [me] { me->alphaView_->setAlpha(1); });
        });
}

void message_action_sheet::action_sheet_idx(ui::Button& button) {
    FND_ASSERT_MAIN_THREAD();
    const int index = button.tag();
    // The last button is the cancel one: with two titles, index 1 gives cancel true.
    const bool cancel = static_cast<int>(actions_.size()) == index + 1;
    // The delegate may drop its last reference to the sheet.
    auto me = self<message_action_sheet>();
    // The delegate hears the choice before any hiding animation starts.
    if (auto d = delegate_.lock()) d->message_action_sheet_did_select_idx_cancal(index, cancel);
    ui::View::animate(
        0.2,
        [me] {
            // alphaView_ is still null if start_action's first animation had not finished.
            if (me->alphaView_) me->alphaView_->setAlpha(0);
        },
        [me](bool) {
            ui::View::animate(
                0.2,
                [me] {
                    me->setFrame({me->oriX_, me->oriY_ + sheetScreenHeight(), me->frame().width(),
                                  me->frame().height()});
                },
                [me](bool) { me->removeFromSuperview(); });
        });
}

void message_action_sheet::btn_down(ui::Button& button) {
    // Touch-down greys the button, and btn_out restores white only when the release is outside; a
    // release inside closes the sheet anyway.
    button.setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
}

void message_action_sheet::btn_out(ui::Button& button) {
    button.setBackgroundColor(gfx::Color::whiteColor());
}

}  // namespace zorvan
