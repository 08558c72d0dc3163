/*
 * Forwards the page's six module-statistics parameters, as text, to the web delegate in one call.
 */
#include "sections/web/web_get_module_id.h"

namespace zorvan {

void web_get_module_id::execute() {
    // Holds a strong reference to this command while the delegate runs.
    auto keep = self<web_get_module_id>();
    fnd::withDelegate(web_temp_delegate(), [&](auto& d) {
        d.web_get_model_pid_mid_dmid_vid_jid_rm(param("pid"), param("mid"), param("dmid"),
                                                param("vid"), param("jid"), param("rm"));
    });
}

}  // namespace zorvan
