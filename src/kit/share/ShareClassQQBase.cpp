/*
 * Sets up the QQ channels and sends news. init loads the stored credential into a new
 * authorisation object, and isLogin checks the client. sendMessageWithObject maps the payload to a
 * news request for sendNews. The observe pair adds and removes the result observers, whose
 * handlers report to the delegate.
 */
#include "kit/share/ShareClassQQBase.h"

#include "fnd/notification.h"
#include "kit/share/partner_url_router.h"
#include "sdk/qq_api_interface.h"

namespace zorvan {

void ShareClassQQBase::init() {
    setCredential(ShareCredential::load(kArchiveName));
    tencentOAuth_ = std::make_shared<sdk::TencentOAuth>(
        partner_url_router::qqId(), std::dynamic_pointer_cast<sdk::TencentSessionDelegate>(self()));
    tencentOAuth_->openId = credential()->uid;
    tencentOAuth_->accessToken = credential()->token;
    tencentOAuth_->expirationDate = credential()->expired;
}

bool ShareClassQQBase::isLogin() {
    if (!sdk::QQApiInterface::isQQInstalled()) {
        // A missing QQ is reported to the delegate as well as answered with false.
        reportInstallClient();
        return false;
    }
    return sdk::QQClient::isQQSupportApi();
}

void ShareClassQQBase::sendMessageWithObject(const SendMessageObjectBase& message) {
    sdk::QQNewsRequest news;
    // tapUrl becomes the link, content the description and imagePathUrl the preview.
    news.url = message.tapUrl;
    news.title = message.title;
    news.description = message.content;
    news.previewImageURL = message.imagePathUrl;
    news.cflag = cflag();
    news.requestType = 1;
    sendNews(std::move(news));
}

void ShareClassQQBase::sendNews(sdk::QQNewsRequest news) {
    if (sdk::QQClient::isQQSupportApi())
        sdk::QQClient::sendReq(std::move(news));
    else
        sdk::QQClient::SendReqToQZone(std::move(news));
}

void ShareClassQQBase::observeResults() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto me = self<ShareClassQQBase>();
    // Each call adds two tokens, so repeated calls observe the same result more than once. The
    // handlers are bound weakly and do not keep the channel alive.
    tokens_.push_back(center.addObserver(
        me, kSuccessNotification, fnd::bindWeak(me, &ShareClassQQBase::tencentDidShareSuccess)));
    tokens_.push_back(center.addObserver(
        me, kFailNotification, fnd::bindWeak(me, &ShareClassQQBase::tencentDidShareFail)));
}

bool ShareClassQQBase::stopObservingResults() {
    if (tokens_.empty()) return false;
    for (auto token : tokens_)
        fnd::NotificationCenter::defaultCenter().removeToken(token);
    tokens_.clear();
    return true;
}

void ShareClassQQBase::tencentDidShareSuccess(const fnd::Notification&) {
    reportSendSuccess();
}

void ShareClassQQBase::tencentDidShareFail(const fnd::Notification&) {
    reportSendFail();
}

}  // namespace zorvan
