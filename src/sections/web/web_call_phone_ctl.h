#pragma once

#include <memory>

#include "kit/web_obj_temp.h"

namespace ui {
class WebView;
}

namespace zorvan {

// "drosk.kitrel.function.callphone": offers a call to "number" by loading its "tel:" address in
// a web view of its own that is never shown.
class web_call_phone_ctl : public web_get_obj_temp {
  public:
    void execute() override;
    const std::shared_ptr<ui::WebView>& phoneCallWebView() const { return phoneCallWebView_; }
    // The number as a "tel:" address may carry it: digits and + * # - only; "" when none.
    static std::string dialable(const std::string& number);

  private:
    std::shared_ptr<ui::WebView> phoneCallWebView_;
};

}  // namespace zorvan
