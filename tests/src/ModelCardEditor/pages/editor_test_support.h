#pragma once

#include <string>

#include "fnd/clock.h"
#include "ui/alert_view.h"
#include "ui/testing_alert.h"

namespace zorvan::testing {

// The message of the topmost notice on screen, pressed away; "" when none shows.
inline std::string takeNotice(fnd::VirtualClock& clock) {
    auto alerts = ui::AlertView::visibleAlertViews();
    if (alerts.empty()) return "";
    std::string message = alerts.back()->message();
    ui::testing::pressAlertButton(0);
    clock.advance(1);
    return message;
}

}  // namespace zorvan::testing
