#pragma once

#include <string>
#include <vector>

#include "kit/share/SendToQQSpaceObject.h"
#include "kit/share/ShareClassQQBase.h"

namespace zorvan {

// The QQ space channel. It observes the QQ results for its whole life, starts the QQ sign-in
// that binds an account and takes its outcome, storing the signed-in account.
class ShareClassQQSpace : public ShareClassQQBase {
  public:
    ShareClassQQSpace() : ShareClassQQBase("QQ空间", "qzone") {}

    // Sends a news object whose title and description are shareText and whose link and
    // preview are shareImagePath.
    void sendQQSpaceMessageWithObject(const SendToQQSpaceObject& object);
    // Both send the fixed test text and picture address through the call above.
    void send_model_card(const SendMessageObjectBase& message) override;
    void send_pic(const SendMessageObjectBase& message) override;
    // The test payload: the fixed text and the web site's test picture.
    static std::shared_ptr<SendToQQSpaceObject> testObject();

    void tencentDidShareSuccess(const fnd::Notification& notification) override;
    void tencentDidShareFail(const fnd::Notification& notification) override;

    static const std::vector<std::string>& kPermissions();

    // Starts a QQ sign-in when QQ is installed; otherwise nothing, as for Weibo.
    void login() override;
    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;

  protected:
    void init() override;
    std::uint64_t cflag() const override { return 1; }
};

}  // namespace zorvan
