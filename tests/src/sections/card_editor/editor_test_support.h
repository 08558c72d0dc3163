#pragma once

#include <memory>
#include <string>

#include "service/StylePriceEditorObject.h"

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

// A style-price item of price, unit, follow-on price and styles.
inline std::shared_ptr<StylePriceEditorObject> item(const std::string& price,
                                                    const std::string& hour,
                                                    const std::string& follow,
                                                    const std::string& style) {
    auto out = fnd::make<StylePriceEditorObject>();
    out->setPrice(price);
    out->setHour(hour);
    out->setContinuePrice(follow);
    out->setStyle(style);
    return out;
}

}  // namespace zorvan::testing
