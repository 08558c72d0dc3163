/*
 * Starts a sign-in at the chosen share channel with the command itself as the channel's delegate.
 * The channel's success or failure callback then replies to the page and clears the command's
 * screen delegate. The channel is kept in base_ while the sign-in runs.
 */
#include "sections/web/web_call_third_view_ctl.h"

#include "kit/share/ShareClassBase.h"
#include "kit/share/ShareCredential.h"

namespace zorvan {

void web_call_third_view_ctl::execute() {
    std::string platform = param("platform");
    // Any platform other than "qzone" or "sina" gives -1 and returns before a channel is made.
    int type = platform == "qzone"  ? ShareClassBase::QQSpace
               : platform == "sina" ? ShareClassBase::SinaWeibo
                                    : -1;
    if (type < 0) return;
    base_ = ShareClassBase::concreteShareClassWithShareType_delegate(
        type, std::dynamic_pointer_cast<ShareClassDelegate>(self()));
    // No channel made means no sign-in and no reply.
    if (base_) base_->login();
}

// Members after a missing value are left out, as the page has always received them.
void web_call_third_view_ctl::shareLoginSucceed(ShareClassBase& channel) {
    auto keep = self<web_call_third_view_ctl>();
    nlohmann::json answer = {{"code", "0000"}, {"message", ""}};
    if (const auto& credential = channel.credential()) {
        // The members are tried in the order uid, token, tokensecret: an empty token stops the
        // loop, so tokensecret is left out even when set.
        for (const auto& [key, value] :
             {std::pair<const char*, const std::string*>{"uid", &credential->uid},
              {"token", &credential->token},
              {"tokensecret", &credential->secret}}) {
            if (value->empty()) break;
            answer[key] = *value;
        }
    }
    // The reply carries code "0000" even when no credential is present.
    reply(answer);
    setWeb_temp_delegate({});
}

void web_call_third_view_ctl::shareLoginFail(ShareClassBase&) {
    auto keep = self<web_call_third_view_ctl>();
    // Failure answers a fixed code and message, with no channel details.
    reply({{"code", "1000"}, {"message", "error"}});
    setWeb_temp_delegate({});
}

}  // namespace zorvan
