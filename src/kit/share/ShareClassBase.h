#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "kit/share/SendMessageObjectBase.h"
#include "kit/share/ShareClassDelegate.h"
#include "kit/share/ShareCredential.h"

namespace zorvan {

// One way out to a share service (Weibo, QQ space, QQ friend, WeChat friend, WeChat moments):
// it sends a share payload through that service's client library and reports the outcome to
// its delegate. The share panels create one per tile tap: isLogin, then send or login.
// Main thread only.
class ShareClassBase : public fnd::Object {
  public:
    // What the test senders send.
    static constexpr const char* kTestText = "来自约拍的测试分享";
    static constexpr const char* kTestPicture = "Default.png";

    enum ShareType {
        SinaWeibo = 0,
        QQSpace = 1,
        QQFriend = 2,
        WeChatSession = 3,
        WeChatTimeline = 4
    };

    // A new channel of the share type (0-4) with the delegate and type set; nullptr otherwise.
    static std::shared_ptr<ShareClassBase> concreteShareClassWithShareType_delegate(
        int shareType, std::weak_ptr<ShareClassDelegate> delegate);

    // Whether the channel can send now; false does nothing here.
    virtual bool isLogin() { return false; }
    // Starts the account sign-in, or tells the user how to get the client.
    virtual void login() {}
    // Callers send only after isLogin gave true.
    virtual void sendMessageWithObject(const SendMessageObjectBase& message) { (void)message; }
    // Test senders, which no screen calls: a fixed text and picture (Weibo, QQ space) or a
    // fixed link (QQ friend) instead of the payload; nothing elsewhere.
    virtual void send_model_card(const SendMessageObjectBase& message) { (void)message; }
    virtual void send_pic(const SendMessageObjectBase& message) { (void)message; }

    const std::weak_ptr<ShareClassDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ShareClassDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ShareCredential>& credential() const { return credential_; }
    void setCredential(std::shared_ptr<ShareCredential> credential) {
        credential_ = std::move(credential);
    }
    int shareType() const { return shareType_; }
    void setShareType(int value) { shareType_ = value; }
    // The channel's display name, used in the panel's notices.
    const std::string& tipStr() const { return tipStr_; }
    // The share channel code handed to the panel's owner ("sina", "qzone", ...).
    const std::string& share_type() const { return shareCode_; }

  protected:
    ShareClassBase(std::string tipStr, std::string shareCode);
    // Two-phase creation: runs once the channel is owned, before the factory returns it.
    virtual void init() {}

    // The delegate, while it lives; each report keeps the channel alive while it calls out.
    void reportInstallClient();
    void reportLoginSucceed();
    void reportLoginFail();
    void reportSendSuccess();
    void reportSendFail();

    // The share picture's bytes, fetched synchronously on the calling thread; nullopt when
    // there is no address or the download fails.
    static std::optional<std::string> downloadSharePicture(const std::string& url);

  private:
    template <class Call>
    void report(Call call);

    std::weak_ptr<ShareClassDelegate> delegate_;
    std::shared_ptr<ShareCredential> credential_ = fnd::make<ShareCredential>();
    int shareType_ = 0;
    std::string tipStr_;
    std::string shareCode_;
};

}  // namespace zorvan
