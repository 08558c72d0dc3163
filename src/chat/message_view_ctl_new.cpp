/*
 * Stores the conversation's receiver id, sender id and peer name together; each call replaces all
 * three.
 */
#include "chat/message_view_ctl_new.h"

namespace zorvan {

void message_view_ctl_new::init_with_rec_id_with_send_id_with_name(const std::string& recId,
                                                                   const std::string& sendId,
                                                                   const std::string& name) {
    recId_ = recId;
    sendId_ = sendId;
    peerName_ = name;
}

}  // namespace zorvan
