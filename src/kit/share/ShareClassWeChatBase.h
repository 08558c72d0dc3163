#pragma once

#include <optional>

#include "gfx/image.h"
#include "kit/share/ShareClassBase.h"
#include "sdk/wx_api.h"
#include "ui/alert_view.h"

namespace zorvan {

// What the two WeChat channels share: readiness, the install alert, the web-page send with its
// thumbnail shrink loop, and the results WeChat returns (the newest WeChat channel waits in
// MainCache for them).
class ShareClassWeChatBase : public ShareClassBase,
                             public sdk::WXApiDelegate,
                             public ui::AlertViewDelegate {
  public:
    static constexpr const char* kInstallMessage =
        "你的iPhone上还没有安装微信,无法使用此功能，使用微信可以方便的把你喜欢的作品分享给好友。";
    static constexpr const char* kAppStoreURL = "itms-apps://itunes.apple.com/app/id414478124";
    // Shrinks after the first refused attempt.
    static constexpr int kMaxShrinks = 10;
    static constexpr double kShrinkFactor = 0.9;

    // WeChat installed and supporting the library's interface.
    bool isLogin() override;
    // Without a usable WeChat: the alert offering to download it.
    void login() override;
    // Sends the page with the smallest thumbnail WeChat accepts; after every attempt is
    // refused nothing is reported.
    void sendMessageWithObject(const SendMessageObjectBase& message) override;
    // One attempt with the picture (none: no thumbnail); whether WeChat accepted it.
    bool sendImageToWX_withObject(const gfx::ImagePtr& image, const SendMessageObjectBase& message);

    void onResp(const sdk::WXResponse& response) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

  protected:
    using ShareClassBase::ShareClassBase;
    void init() override;
    // 0 chat with a friend, 1 moments.
    virtual int scene() const = 0;
};

}  // namespace zorvan
