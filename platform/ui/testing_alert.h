#pragma once

#include <memory>
#include <string>

namespace ui {
class AlertView;
class PickerView;
class DatePicker;
}  // namespace ui

// Simulated answers to alerts, action sheets and pickers, tapping and dragging through hit
// testing as a finger would. The alert and sheet helpers act on the topmost one on screen
// (AlertView::visibleAlertViews(), ActionSheet::visibleActionSheets()).
namespace ui::testing {

// The alert on top of the others on screen; nullptr when none shows.
std::shared_ptr<AlertView> topAlert();
// False when nothing is on screen or it has no such button.
bool pressAlertButton(int index);
bool pressAlertButton(const std::string& title);
bool pressActionSheetButton(int index);
bool pressActionSheetButton(const std::string& title);

// Drags the component's wheel until the row is in the middle band, then lifts; the delegate
// hears of it as from a finger. False when the row or component does not exist or the
// picker is in no window.
bool choosePickerRow(PickerView& picker, int row, int component = 0);
// Settles the wheels on a date (see DatePicker::chooseDate).
bool chooseDate(DatePicker& picker, double date);

}  // namespace ui::testing
