/*
 * Handles the page's report that it signed a user in: checks the id, signs the same id in at the
 * session and stores the name and token. It then posts notifications through the default center.
 * The per-run flag `signedInOnce` limits the partner and profile-download posts to the first
 * sign-in of a run and to each change of id. Every accepted call ends by posting the message-count
 * change.
 */
#include "sections/web/web_get_login.h"

#include <atomic>

#include "fnd/notification_center.h"
#include "kit/welcome_message.h"
#include "service/access_token_store.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/incoming_chat_message.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

// Set by the first page sign-in of the run, cleared when the signed-in id changes.
std::atomic<bool> signedInOnce{false};

// Accepts 1 to 20 characters, all ASCII digits. For example, "12345" passes, while "", "12a" and a
// 21-digit string fail, so no sign-in happens.
bool allDigits(const std::string& text) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

void web_get_login::reset_once() {
    signedInOnce = false;
}

void web_get_login::execute() {
    // A missing or non-numeric id returns before anything is stored or posted.
    if (!has("droskid")) return;
    std::string id = param("droskid");
    if (!allDigits(id)) return;
    auto session = net_work_fun::net_fun_instance();
    // Read before `login_with_id` so the id from before this sign-in can be compared with the new
    // one.
    auto previous = session->_pre_client_id();
    session->syn_set_stand_obj_key(param("username"), net_work_fun::kClientNameKey);
    session->login_with_id(id);

    auto& center = fnd::NotificationCenter::defaultCenter();
    // With no previous id, or a different one, the flag is cleared, so the `exchange` below posts
    // again for the new user.
    if (!previous || *previous != id) {
        signedInOnce = false;
        center.post(kSwitchUserNotification);
        center.post(incoming_chat_message::kNewCardNotification);
    }
    // The token is stored only when both the token and its expiry are given, so the two keychain
    // entries stay paired.
    if (has("token") && has("token_expirein")) {
        access_token_store::set(access_token_store::kTokenKey, param("token"));
        access_token_store::set(access_token_store::kExpiryKey, param("token_expirein"));
    }
    // `exchange` returns the old value, so only the first caller after a reset posts these.
    // Repeating the same id later posts neither.
    if (!signedInOnce.exchange(true)) {
        center.postValue(chet_info_db::kNewPartnerNotification, nlohmann::json::array({id}));
        center.post(kDownloadMyInfo);
    }
    welcome_message::deliver_if_first(id);
    center.post(kMessageCount);
}

}  // namespace zorvan
