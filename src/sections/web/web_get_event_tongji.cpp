/*
 * Forwards the "id" parameter to the delegate as a statistics event; without an "id", nothing is
 * sent.
 */
#include "sections/web/web_get_event_tongji.h"

namespace zorvan {

void web_get_event_tongji::execute() {
    if (!has("id")) return;
    std::string id = param("id");
    auto keep = self<web_get_event_tongji>();
    fnd::withDelegate(web_temp_delegate(), [&](auto& d) { d.web_get_event_tongji(id); });
}

}  // namespace zorvan
