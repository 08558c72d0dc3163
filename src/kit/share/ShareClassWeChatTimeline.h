#pragma once

#include "kit/share/ShareClassWeChatBase.h"

namespace zorvan {

// The WeChat moments channel: shares to the user's moments.
class ShareClassWeChatTimeline : public ShareClassWeChatBase {
  public:
    ShareClassWeChatTimeline() : ShareClassWeChatBase("微信朋友圈", "wxtimeline") {}

    // A text request of the payload's content to the moments.
    bool sendTextToWX(const SendMessageObjectBase& message);

  protected:
    int scene() const override { return 1; }
};

}  // namespace zorvan
