/*
 * Filters the page's number and loads it as a "tel:" address.
 */
#include "sections/web/web_call_phone_ctl.h"

#include "net/request.h"
#include "ui/web/web_view.h"

namespace zorvan {

std::string web_call_phone_ctl::dialable(const std::string& number) {
    std::string out;
    // Spaces are dropped and any other character rejects the whole number: "+1 555-01" gives
    // "+1555-01", "555.01" gives "".
    for (char c : number) {
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == '-')
            out += c;
        else if (c != ' ')
            return {};
    }
    return out;
}

void web_call_phone_ctl::execute() {
    std::string number = dialable(param("number"));
    if (number.empty()) return;
    // The hidden web view is made on the first call and reused on later ones.
    if (!phoneCallWebView_) phoneCallWebView_ = fnd::make<ui::WebView>(gfx::Rect{0, 0, 0, 0});
    phoneCallWebView_->loadRequest(net::Request::get("tel:" + number));
}

}  // namespace zorvan
