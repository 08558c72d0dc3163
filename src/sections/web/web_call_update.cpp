/*
 * Replies with the signed-in user's id under "droskid", or "0" when there is no id or it is empty.
 */
#include "sections/web/web_call_update.h"

#include "service/net_work_fun.h"

namespace zorvan {

void web_call_update::execute() {
    auto id = net_work_fun::net_fun_instance()->_send_client_id();
    reply({{"droskid", id && !id->empty() ? *id : std::string("0")}});
}

}  // namespace zorvan
