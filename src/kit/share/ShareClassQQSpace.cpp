/*
 * The QQ space channel observes results from creation for its whole life and signs in with QZone
 * permissions, saving the credential on sign-in. Its test senders build a fixed news item from the
 * web host setting. Every result and sign-in outcome is logged and reported.
 */
#include "kit/share/ShareClassQQSpace.h"

#include "fnd/bundle.h"
#include "fnd/log.h"
#include "fnd/notification.h"

namespace zorvan {

void ShareClassQQSpace::init() {
    ShareClassQQBase::init();
    // Observed once here instead of per send, so each QQ result posted while the channel lives
    // reports to its delegate.
    observeResults();
}

void ShareClassQQSpace::tencentDidShareSuccess(const fnd::Notification& notification) {
    // Non-string notification values are logged as empty text.
    fnd::log::info("qq space share: %@", notification.value.is_string()
                                             ? notification.value.get<std::string>()
                                             : std::string());
    ShareClassQQBase::tencentDidShareSuccess(notification);
}

void ShareClassQQSpace::tencentDidShareFail(const fnd::Notification& notification) {
    fnd::log::info("qq space share: %@", notification.value.is_string()
                                             ? notification.value.get<std::string>()
                                             : std::string());
    ShareClassQQBase::tencentDidShareFail(notification);
}

const std::vector<std::string>& ShareClassQQSpace::kPermissions() {
    static const std::vector<std::string> permissions = {"get_user_info", "get_simple_userinfo",
                                                         "add_share"};
    return permissions;
}

void ShareClassQQSpace::login() {
    // Without an authorisation object nothing starts.
    if (tencentOAuth()) tencentOAuth()->authorize(kPermissions());
}

std::shared_ptr<SendToQQSpaceObject> ShareClassQQSpace::testObject() {
    auto object = fnd::make<SendToQQSpaceObject>();
    object->shareText = kTestText;
    // The configured web host plus /images/share.png serves as both the link and the preview.
    object->shareImagePath = fnd::Bundle::main().setting("hosts/web/normal") + "/images/share.png";
    object->shareImageWidth = 120;
    object->shareImageHeight = 120;
    return object;
}

void ShareClassQQSpace::sendQQSpaceMessageWithObject(const SendToQQSpaceObject& object) {
    sdk::QQNewsRequest news;
    news.url = object.shareImagePath;
    news.title = object.shareText;
    news.description = object.shareText;
    news.previewImageURL = object.shareImagePath;
    // Fixed at 1 (QQ space) rather than taken from cflag(); the image size fields are not read.
    news.cflag = 1;
    news.requestType = 1;
    sendNews(std::move(news));
}

void ShareClassQQSpace::send_model_card(const SendMessageObjectBase&) {
    sendQQSpaceMessageWithObject(*testObject());
}

void ShareClassQQSpace::send_pic(const SendMessageObjectBase&) {
    sendQQSpaceMessageWithObject(*testObject());
}

void ShareClassQQSpace::tencentDidLogin() {
    const auto& oauth = *tencentOAuth();
    // Copies what the authorisation gained into the credential and saves it under the archive name
    // init loads from, so a later channel's init reads it back.
    credential()->uid = oauth.openId;
    credential()->token = oauth.accessToken;
    credential()->expired = oauth.expirationDate;
    credential()->save(kArchiveName);
    reportLoginSucceed();
}

void ShareClassQQSpace::tencentDidNotLogin(bool cancelled) {
    // Cancel and failure are logged apart, but both report a login failure.
    fnd::log::info(cancelled ? "qq sign-in cancelled" : "qq sign-in failed");
    reportLoginFail();
}

void ShareClassQQSpace::tencentDidNotNetWork() {
    fnd::log::info("qq sign-in: no network");
    reportLoginFail();
}

}  // namespace zorvan
