/*
 * Answers alerts, action sheets and pickers with simulated touches. The button helpers take the
 * last entry of the visible list and tap the chosen button through hit testing, so a covered
 * button reports false. Picker rows are reached by a vertical pan, and dates are set directly.
 */
#include "ui/testing_alert.h"

#include <algorithm>

#include "ui/action_sheet.h"
#include "ui/alert_view.h"
#include "ui/button.h"
#include "ui/date_picker.h"
#include "ui/picker_view.h"
#include "ui/testing.h"
#include "ui/window.h"

namespace ui::testing {

namespace {

template <class Sheet>
bool pressIndex(const std::vector<std::shared_ptr<Sheet>>& shown, int index) {
    if (shown.empty()) return false;
    const auto& top = shown.back();
    const auto& buttons = top->buttons();
    if (index < 0 || index >= int(buttons.size())) return false;
    return tap(*buttons[std::size_t(index)]);
}

template <class Sheet>
bool pressTitle(const std::vector<std::shared_ptr<Sheet>>& shown, const std::string& title) {
    if (shown.empty()) return false;
    const auto& top = shown.back();
    for (int i = 0; i < top->numberOfButtons(); ++i)
        if (top->buttonTitleAtIndex(i) == title) return pressIndex(shown, i);
    return false;
}

}  // namespace

std::shared_ptr<AlertView> topAlert() {
    auto alerts = AlertView::visibleAlertViews();
    return alerts.empty() ? nullptr : alerts.back();
}

bool pressAlertButton(int index) {
    return pressIndex(AlertView::visibleAlertViews(), index);
}

bool pressAlertButton(const std::string& title) {
    return pressTitle(AlertView::visibleAlertViews(), title);
}

bool pressActionSheetButton(int index) {
    return pressIndex(ActionSheet::visibleActionSheets(), index);
}

bool pressActionSheetButton(const std::string& title) {
    return pressTitle(ActionSheet::visibleActionSheets(), title);
}

bool choosePickerRow(PickerView& picker, int row, int component) {
    if (!picker.window() || row < 0 || row >= picker.numberOfRowsInComponent(component))
        return false;
    // Layout comes first so that the component rect, row height and selection are current before
    // they are measured.
    picker.window()->layoutIfNeeded();
    int rows = row - picker.selectedRowInComponent(component);
    // The row is already selected: true without touching, so the delegate hears nothing.
    if (rows == 0) return true;
    gfx::Rect column = picker.rectForComponent(component);
    float height = picker.rowSizeForComponent(component).height;
    gfx::Point from{column.midX(), picker.bounds().midY()};
    // The wheel moves against the finger: dragging up brings later rows to the middle.
    gfx::Point to{from.x, from.y - float(rows) * height};
    // Example: selected row 2, wanted 5, rows 40 high, so the finger goes 120 points up in 3
    // moves; a one-row change still gets two moves.
    return pan(picker, from, to, std::max(2, std::abs(rows)));
}

bool chooseDate(DatePicker& picker, double date) {
    if (!picker.isEnabled()) return false;
    picker.chooseDate(date);
    return true;
}

}  // namespace ui::testing
