#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// The record of one voice upload; the notifications of the upload manager carry it.
class AudioUploadInfo : public fnd::Object {
  public:
    std::string to_user_id;
    std::string send_user_id;
    // MD5 of sender, receiver and the chat message-key salt.
    std::string msg_key;
    std::string func_name;
    std::string media_type;
    std::string os_type;
    // The local time the record was made; the voice message is stored under it.
    std::string uploadKey;
    float minRecordTime = 0;
};

}  // namespace zorvan
