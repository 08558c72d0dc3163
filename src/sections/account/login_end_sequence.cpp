#include "sections/account/login_end_sequence.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "fnd/notification_center.h"
#include "kit/welcome_message.h"
#include "service/GRRequestUtility.h"
#include "service/chat/chet_info_db.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

std::atomic<bool>& announcedThisRun() {
    static std::atomic<bool> value{false};
    return value;
}

}  // namespace

bool login_end_sequence::first_sign_in_announced() {
    return announcedThisRun().load();
}

void login_end_sequence::reset_for_new_run() {
    announcedThisRun().store(false);
}

void login_end_sequence::onLoginSuc() {
    auto session = net_work_fun::net_fun_instance();
    auto userId = session->_send_client_id();
    if (!userId) return;
    // Every account path arrives here with the id already recorded, so this changes nothing
    // today; it keeps the session right for a caller that signed in some other way.
    session->login_with_id(*userId);

    auto& center = fnd::NotificationCenter::defaultCenter();
    if (!announcedThisRun().exchange(true)) {
        center.postValue(chet_info_db::kNewPartnerNotification, nlohmann::json::array({*userId}));
        center.post(kDownloadMyInfoNotification);
    }
    welcome_message::deliver_if_first(*userId);
    GRRequestUtility::reportLogin();
    center.post(kMessageCountNotification);
}

}  // namespace zorvan
