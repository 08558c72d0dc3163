/*
 * Answers the connection type the network unit reports.
 */
#include "sections/web/web_call_net_work_state.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"

namespace zorvan {

void web_call_net_work_state::execute() {
    auto network = NetworkUnit::sharedInstance();
    // Wi-Fi is checked first, so it reads "wifi" whatever the disabled flag says.
    std::string type = network->isWifiEnable()       ? "wifi"
                       : network->isNetworkDisable() ? "off"
                                                     : "mobile";
    reply({{"type", type}});
}

}  // namespace zorvan
