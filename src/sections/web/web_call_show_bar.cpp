#include "sections/web/web_call_show_bar.h"

#include "fnd/str.h"

namespace zorvan {

void web_call_show_bar::execute() {
    std::string show = param("show");
    // A missing "show" changes nothing; text that intValue reads as 0 hides the bar.
    if (show.empty()) return;
    bool visible = fnd::str::intValue(show) != 0;
    // Holds the command strongly for the delegate call.
    auto keep = self<web_call_show_bar>();
    fnd::withDelegate(web_temp_delegate(), [&](auto& d) { d.web_call_show_bar(visible); });
}

}  // namespace zorvan
