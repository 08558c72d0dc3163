#pragma once

#include "kit/share/ShareClassQQBase.h"

namespace zorvan {

// The QQ friend channel. It observes the QQ results from each send until the next result,
// which leaves every registration of the channel and is reported once.
class ShareClassQQFriend : public ShareClassQQBase {
  public:
    ShareClassQQFriend() : ShareClassQQBase("QQ好友", "qq") {}

    void sendMessageWithObject(const SendMessageObjectBase& message) override;
    // Both send a fixed link (the service's web site with the test text) to a friend.
    void send_model_card(const SendMessageObjectBase& message) override;
    void send_pic(const SendMessageObjectBase& message) override;
    void tencentDidShareSuccess(const fnd::Notification& notification) override;
    void tencentDidShareFail(const fnd::Notification& notification) override;

  protected:
    std::uint64_t cflag() const override { return 0; }
};

}  // namespace zorvan
