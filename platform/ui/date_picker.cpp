/*
 * Implements a picker control that holds a date in seconds or a count-down duration, snaps a
 * user's choice to the minute interval and the optional limits in chooseDate, and draws
 * displayedText as one centred line between two thin rules. Dates set through setDate_animated are
 * stored unchanged; only chooseDate rounds, clamps and sends ValueChanged.
 */
#include "ui/date_picker.h"

#include <algorithm>
#include <cmath>

#include "fnd/clock.h"
#include "fnd/date.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/text_measurer.h"

namespace ui {

DatePicker::DatePicker() : DatePicker(gfx::Rect{0, 0, 320, kDefaultHeight}) {}

DatePicker::DatePicker(const gfx::Rect& frame) : Control(frame), date_(fnd::Clock::nowSeconds()) {
    setBackgroundColor(gfx::Color::whiteColor());
}

void DatePicker::setDate_animated(double date, bool) {
    date_ = date;
}

void DatePicker::setMinuteInterval(int minutes) {
    // Only divisors of 60 up to 30 are taken (1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30); any other
    // value leaves the current interval as it is.
    if (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) minuteInterval_ = minutes;
}

void DatePicker::chooseDate(double date) {
    // Keeps the control alive until this method returns, even if an action handler drops the last
    // other reference to it.
    auto keep = weak_from_this().lock();
    if (mode_ == DatePickerMode::CountDownTimer) {
        double step = 60.0 * minuteInterval_;
        // Rounds to the nearest step and never goes below one step: with a 5-minute interval (300
        // s), 1000 s becomes 900 s and 100 s becomes 300 s.
        countDown_ = std::max(step, std::round(date / step) * step);
    } else {
        double step = 60.0 * minuteInterval_;
        // Floors before clamping, so a limit off the step grid is kept exactly: 10:07 with a
        // 5-minute interval becomes 10:05, and becomes 10:07 again if that is the minimum.
        date = std::floor(date / step) * step;
        if (minimumDate_) date = std::max(date, *minimumDate_);
        if (maximumDate_) date = std::min(date, *maximumDate_);
        date_ = date;
    }
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string DatePicker::displayedText() const {
    switch (mode_) {
        case DatePickerMode::Time:
            return fnd::date::format(date_, "HH:mm", timeZone_);
        case DatePickerMode::Date:
            return fnd::date::format(date_, "yyyy-MM-dd", timeZone_);
        case DatePickerMode::DateAndTime:
            return fnd::date::format(date_, "yyyy-MM-dd HH:mm", timeZone_);
        case DatePickerMode::CountDownTimer: {
            // Truncates to whole minutes: 5430 s is 90 minutes, shown as "1 h 30 min".
            long minutes = long(countDown_ / 60);
            return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
        }
    }
    return "";
}

gfx::Size DatePicker::sizeThatFits(gfx::Size size) const {
    return {size.width > 0 ? size.width : 320, kDefaultHeight};
}

void DatePicker::drawRect(gfx::Context& ctx, const gfx::Rect&) {
    gfx::Rect b = bounds();
    gfx::Font font = gfx::Font::systemFont(21);
    // The text is centred vertically using the font's line height, and the two rules sit 16 points
    // above and below the middle.
    float h = gfx::TextMeasurer::current()->lineHeight(font);
    ctx.drawText(displayedText(), font, {0, b.midY() - h / 2, b.width(), h},
                 isEnabled() ? gfx::Color::blackColor() : gfx::Color::white(0.6f),
                 gfx::TextAlignment::Center, gfx::LineBreakMode::TruncateTail, 1);
    ctx.setFillColor(gfx::Color::white(0.85f));
    ctx.fillRect({0, b.midY() - 16, b.width(), 0.5f});
    ctx.fillRect({0, b.midY() + 16, b.width(), 0.5f});
}

}  // namespace ui
