/*
 * Stores all parameters as debug settings, but only when "url" exists and it, and any "wifi_url",
 * pass the service-address check.
 */
#include "sections/web/web_get_debug_mode.h"

#include "fnd/user_defaults.h"
#include "sections/web/js_web_view.h"
#include "service/web_service_origin.h"

namespace zorvan {

void web_get_debug_mode::execute() {
    if (!has("url")) return;
    if (!web_service_origin::is_service_address(param("url"))) return;
    if (has("wifi_url") && !web_service_origin::is_service_address(param("wifi_url"))) return;
    auto& defaults = fnd::UserDefaults::standard();
    defaults.set(js_web_view::kDebugKey, info());
    defaults.synchronize();
}

}  // namespace zorvan
