#pragma once

#include "kit/share/ShareClassBase.h"
#include "sdk/weibo_sdk.h"

namespace zorvan {

// The Weibo channel. Signed in while a stored credential has an id, a token and an expiry still
// ahead; the newest Weibo channel waits in MainCache for the result the Weibo application
// returns. A send failure other than a cancel forgets the stored credential.
class ShareClassSinaWeibo : public ShareClassBase, public sdk::WeiboSDKDelegate {
  public:
    static constexpr const char* kArchiveName = "sina_weibo_info.plist";
    static constexpr const char* kScope = "all";

    ShareClassSinaWeibo() : ShareClassBase("新浪微博", "sina") {}

    bool isLogin() override;
    void login() override;
    // The text is content immediately followed by tapUrl; the picture goes unchanged.
    void sendMessageWithObject(const SendMessageObjectBase& message) override;
    // Both send the fixed test text with the application's test picture (JPEG at 0.9).
    void send_model_card(const SendMessageObjectBase& message) override;
    void send_pic(const SendMessageObjectBase& message) override;

    void didReceiveWeiboResponse(const sdk::WeiboResponse& response) override;

    // The service's web site, where the authorisation returns.
    static std::string redirectURI();

  protected:
    void init() override;
};

}  // namespace zorvan
