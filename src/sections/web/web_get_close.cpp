/*
 * Holds itself alive while telling the page's delegate to close the screen.
 */
#include "sections/web/web_get_close.h"

namespace zorvan {

void web_get_close::execute() {
    auto keep = self<web_get_close>();
    fnd::withDelegate(web_temp_delegate(), [](auto& d) { d.web_call_close(); });
}

}  // namespace zorvan
