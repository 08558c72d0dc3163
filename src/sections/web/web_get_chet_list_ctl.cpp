/*
 * Passes the page's full parameters on to navigation target 6.
 */
#include "sections/web/web_get_chet_list_ctl.h"

namespace zorvan {

void web_get_chet_list_ctl::execute() {
    navigate(6, info());
}

}  // namespace zorvan
