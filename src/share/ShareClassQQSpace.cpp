/*
 * Is the QQ space channel. It observes share results from init on, logs each result's text before
 * the base class handles it, and runs sign-in through the OAuth object. A completed sign-in fills
 * the credential and saves it before success is reported; a cancel, a failure or a missing network
 * all report failure.
 */
#include "share/ShareClassQQSpace.h"

#include "fnd/log.h"
#include "fnd/notification.h"

namespace zorvan {

void ShareClassQQSpace::init() {
    ShareClassQQBase::init();
    // Observing starts at creation, so results are heard even for shares not sent through this
    // object.
    observeResults();
}

void ShareClassQQSpace::tencentDidShareSuccess(const fnd::Notification& notification) {
    // The value is logged only when it is a string; any other value logs as empty text.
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
    // With no OAuth object, login asks nothing and reports nothing.
    if (tencentOAuth()) tencentOAuth()->authorize(kPermissions());
}

void ShareClassQQSpace::tencentDidLogin() {
    const auto& oauth = *tencentOAuth();
    credential()->uid = oauth.openId;
    credential()->token = oauth.accessToken;
    credential()->expired = oauth.expirationDate;
    // The credential is saved under kArchiveName before reportLoginSucceed, so whoever handles the
    // report can already read it back.
    credential()->save(kArchiveName);
    reportLoginSucceed();
}

void ShareClassQQSpace::tencentDidNotLogin(bool cancelled) {
    // A cancel and a failure are told apart only in the log; both report a failed sign-in.
    fnd::log::info(cancelled ? "qq sign-in cancelled" : "qq sign-in failed");
    reportLoginFail();
}

void ShareClassQQSpace::tencentDidNotNetWork() {
    fnd::log::info("qq sign-in: no network");
    reportLoginFail();
}

}  // namespace zorvan
