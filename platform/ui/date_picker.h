#pragma once

#include <optional>
#include <string>

#include "ui/control.h"

namespace ui {

// Numbered as on the phone platform.
enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

// Wheels for a date (seconds since 1970) or a count-down duration. Dates set from code are
// kept as given; a date the user settles on is clamped to the limits, rounded to the minute
// interval and reported with ValueChanged.
class DatePicker : public Control {
  public:
    static constexpr float kDefaultHeight = 216;

    DatePicker();
    explicit DatePicker(const gfx::Rect& frame);

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }
    double date() const { return date_; }
    void setDate(double date) { setDate_animated(date, false); }
    void setDate_animated(double date, bool animated);
    const std::optional<double>& minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<double> date) { minimumDate_ = date; }
    const std::optional<double>& maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<double> date) { maximumDate_ = date; }
    // 1 to 30, dividing 60; other values are ignored.
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int minutes);
    // Seconds, for the count-down mode.
    double countDownDuration() const { return countDown_; }
    void setCountDownDuration(double seconds) { countDown_ = seconds; }
    // An IANA zone name; "" is the local zone.
    const std::string& timeZone() const { return timeZone_; }
    void setTimeZone(std::string zone) { timeZone_ = std::move(zone); }
    const std::string& locale() const { return locale_; }
    void setLocale(std::string locale) { locale_ = std::move(locale); }

    // What the wheels do when the user settles them (see the class comment).
    void chooseDate(double date);
    // What the wheels show, by mode ("yyyy-MM-dd HH:mm" for date and time).
    std::string displayedText() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;

  private:
    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    double date_;
    std::optional<double> minimumDate_;
    std::optional<double> maximumDate_;
    int minuteInterval_ = 1;
    double countDown_ = 0;
    std::string timeZone_;
    std::string locale_;
};

}  // namespace ui
