#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/notification_names.h"
#include "fnd/notification_center.h"
#include "kit/share/ShareClassBase.h"
#include "sdk/share_clients.h"

namespace zorvan {

// What the two QQ channels share: the stored QQ credential, the QQ authorisation object, the
// readiness test and the news send. Results come back as the notifications the application
// delegate posts for a returning QQ URL.
class ShareClassQQBase : public ShareClassBase, public sdk::TencentSessionDelegate {
  public:
    static constexpr const char* kArchiveName = "qq_login_obj.plist";
    static constexpr const char* kSuccessNotification =
        notification_names::kNotificationShareTencentSuccess;
    static constexpr const char* kFailNotification =
        notification_names::kNotificationShareTencentFail;

    // QQ installed and supporting the library's interface.
    bool isLogin() override;
    // Starting a QQ authorisation is not offered; nothing happens.
    void login() override {}
    void sendMessageWithObject(const SendMessageObjectBase& message) override;

    const std::shared_ptr<sdk::TencentOAuth>& tencentOAuth() const { return tencentOAuth_; }

    virtual void tencentDidShareSuccess(const fnd::Notification& notification);
    virtual void tencentDidShareFail(const fnd::Notification& notification);

  protected:
    using ShareClassBase::ShareClassBase;
    void init() override;
    // The news object's control flag: 1 for QQ space, 0 for a friend.
    virtual std::uint64_t cflag() const = 0;

    // Hands the news to QQ, or to QQ space when the installed QQ lacks the interface.
    static void sendNews(sdk::QQNewsRequest news);
    // Observes both result notifications once more.
    void observeResults();
    // Leaves every result registration; false when there was none.
    bool stopObservingResults();

  private:
    std::shared_ptr<sdk::TencentOAuth> tencentOAuth_;
    std::vector<fnd::NotificationCenter::Token> tokens_;
};

}  // namespace zorvan
