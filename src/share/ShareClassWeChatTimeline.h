#pragma once

#include "share/ShareClassWeChatBase.h"

namespace zorvan {

// The WeChat moments channel: shares to the user's moments.
class ShareClassWeChatTimeline : public ShareClassWeChatBase {
  public:
    ShareClassWeChatTimeline() : ShareClassWeChatBase("微信朋友圈", "wxtimeline") {}

  protected:
    int scene() const override { return 1; }
};

}  // namespace zorvan
