#pragma once

#include "kit/share/ShareClassWeChatBase.h"

namespace zorvan {

// The WeChat friend channel: shares into a chat with a friend.
class ShareClassWeChatSession : public ShareClassWeChatBase {
  public:
    ShareClassWeChatSession() : ShareClassWeChatBase("微信好友", "wxsession") {}

  protected:
    int scene() const override { return 0; }
};

}  // namespace zorvan
