#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// Whether the signed-in user may chat with another user. The caller sets both ids; the
// permission request fills isAllow and tipMessage from a successful answer and leaves them
// as they were otherwise.
class GRChatPermissionObject : public fnd::Object {
  public:
    const std::string& myUserId() const { return myUserId_; }
    void setMyUserId(std::string value) { myUserId_ = std::move(value); }
    const std::string& toUserId() const { return toUserId_; }
    void setToUserId(std::string value) { toUserId_ = std::move(value); }
    // NO until a positive answer.
    bool isAllow() const { return isAllow_; }
    void setIsAllow(bool value) { isAllow_ = value; }
    // The service's tip, shown when chatting is refused; empty until answered.
    const std::string& tipMessage() const { return tipMessage_; }
    void setTipMessage(std::string value) { tipMessage_ = std::move(value); }

  private:
    std::string myUserId_;
    std::string toUserId_;
    bool isAllow_ = false;
    std::string tipMessage_;
};

}  // namespace zorvan
