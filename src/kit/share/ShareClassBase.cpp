/*
 * Creates a share channel by type and gives channels common reporting and picture download. The
 * factory makes the concrete channel, then runs its init and sets the delegate and type. Each
 * report helper wraps one delegate call in report, which holds the channel and reads the weak
 * delegate.
 */
#include "kit/share/ShareClassBase.h"

#include "kit/share/ShareClassQQFriend.h"
#include "kit/share/ShareClassQQSpace.h"
#include "kit/share/ShareClassSinaWeibo.h"
#include "kit/share/ShareClassWeChatSession.h"
#include "kit/share/ShareClassWeChatTimeline.h"
#include "net/http_client.h"
#include "net/request.h"
#include "net/response.h"

namespace zorvan {

namespace {

constexpr double kPictureTimeoutSeconds = 15;

// Types outside 0-4 yield nullptr, which the factory passes on.
std::shared_ptr<ShareClassBase> newChannel(int shareType) {
    switch (shareType) {
        case ShareClassBase::SinaWeibo:
            return fnd::make<ShareClassSinaWeibo>();
        case ShareClassBase::QQSpace:
            return fnd::make<ShareClassQQSpace>();
        case ShareClassBase::QQFriend:
            return fnd::make<ShareClassQQFriend>();
        case ShareClassBase::WeChatSession:
            return fnd::make<ShareClassWeChatSession>();
        case ShareClassBase::WeChatTimeline:
            return fnd::make<ShareClassWeChatTimeline>();
        default:
            return nullptr;
    }
}

}  // namespace

ShareClassBase::ShareClassBase(std::string tipStr, std::string shareCode)
    : tipStr_(std::move(tipStr)), shareCode_(std::move(shareCode)) {}

std::shared_ptr<ShareClassBase> ShareClassBase::concreteShareClassWithShareType_delegate(
    int shareType, std::weak_ptr<ShareClassDelegate> delegate) {
    auto channel = newChannel(shareType);
    if (!channel) return nullptr;
    // Init runs after make, once the channel is owned, since channel inits such as the QQ ones
    // take a shared reference to themselves.
    channel->init();
    channel->setDelegate(std::move(delegate));
    channel->setShareType(shareType);
    return channel;
}

template <class Call>
void ShareClassBase::report(Call call) {
    // Holds the channel so that a delegate dropping its last reference during the call does not
    // destroy it mid-call; with the delegate gone, nothing is called.
    auto keep = self<ShareClassBase>();
    if (auto delegate = delegate_.lock()) call(*delegate, *this);
}

void ShareClassBase::reportInstallClient() {
    // Always reports false: this helper is used only to report a missing client.
    report(
        [](ShareClassDelegate& d, ShareClassBase& c) { d.shareClass_isInstallClient(c, false); });
}
void ShareClassBase::reportLoginSucceed() {
    report([](ShareClassDelegate& d, ShareClassBase& c) { d.shareLoginSucceed(c); });
}
void ShareClassBase::reportLoginFail() {
    report([](ShareClassDelegate& d, ShareClassBase& c) { d.shareLoginFail(c); });
}
void ShareClassBase::reportSendSuccess() {
    report([](ShareClassDelegate& d, ShareClassBase& c) { d.shareSendSuccess(c); });
}
void ShareClassBase::reportSendFail() {
    report([](ShareClassDelegate& d, ShareClassBase& c) { d.shareSendFail(c); });
}

std::optional<std::string> ShareClassBase::downloadSharePicture(const std::string& url) {
    // Nothing to fetch, so no request is made.
    if (url.empty()) return std::nullopt;
    auto request = net::Request::get(url);
    request.timeoutSeconds = kPictureTimeoutSeconds;
    auto response = net::HttpClient::shared().send(request);
    // Any error, a status other than 200, or an empty body counts as failure.
    if (!response.ok() || response.status != 200 || response.body.empty()) return std::nullopt;
    return std::move(response.body);
}

}  // namespace zorvan
