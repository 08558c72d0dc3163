/*
 * Answers the page with the signed-in id and the stored city id, each replaced by its default when
 * missing.
 */
#include "sections/web/web_call_id.h"

#include "fnd/json.h"
#include "fnd/user_defaults.h"
#include "service/net_work_fun.h"

namespace zorvan {

void web_call_id::execute() {
    auto id = net_work_fun::net_fun_instance()->_send_client_id();
    std::string location = fnd::json::textValue(fnd::UserDefaults::standard().object(kLocationKey));
    // An id that is absent or empty answers "0"; an empty stored city answers kDefaultLocation.
    reply({{"droskid", id && !id->empty() ? *id : std::string("0")},
           {"locationid", location.empty() ? std::string(kDefaultLocation) : location}});
}

}  // namespace zorvan
