#pragma once

#include <string>

namespace zorvan {

// A listener for the upload progress of chat sends (a chat bubble): answers true when the
// report is about its own message, which ends the round.
class chat_upload_listener {
  public:
    virtual ~chat_upload_listener() = default;
    virtual bool set_progress_key(float /*fraction*/, const std::string& /*uploadKey*/) {
        return false;
    }
};

}  // namespace zorvan
