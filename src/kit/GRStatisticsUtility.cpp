/*
 * Sends the application's statistics: page records and events go to CLReporting, and chat
 * statistics go as a form post to a host read from the bundle settings. One shared instance, made
 * on first use under a global mutex, keeps the last non-empty dmid under its own mutex.
 * postStatisticsWithInfo updates and reads that dmid in one locked step, so each record takes the
 * value as it stood after its own update.
 */
#include "kit/GRStatisticsUtility.h"

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/format.h"
#include "kit/QVStatisticsDataCenter.h"
#include "kit/general_fun.h"
#include "net/http_client.h"
#include "service/net_work_fun.h"

namespace zorvan {

namespace {

std::mutex sharedStatisticsUtilityMutex;
std::shared_ptr<GRStatisticsUtility> sharedStatisticsUtility;

constexpr double kReplyTimeout = 10;

}  // namespace

// Creation and return happen under the lock, so concurrent first calls share one instance. After
// release_instance, the next call makes a fresh instance with an empty dmid.
std::shared_ptr<GRStatisticsUtility> GRStatisticsUtility::shareInstance() {
    std::lock_guard lock(sharedStatisticsUtilityMutex);
    if (!sharedStatisticsUtility) sharedStatisticsUtility = fnd::make<GRStatisticsUtility>();
    return sharedStatisticsUtility;
}

void GRStatisticsUtility::release_instance() {
    std::lock_guard lock(sharedStatisticsUtilityMutex);
    sharedStatisticsUtility.reset();
}

std::string GRStatisticsUtility::dmid() const {
    std::lock_guard lock(mutex_);
    return dmid_;
}

void GRStatisticsUtility::setDmid(std::string dmid) {
    std::lock_guard lock(mutex_);
    dmid_ = std::move(dmid);
}

std::string GRStatisticsUtility::statisticsUserText() {
    auto userId = net_work_fun::net_fun_instance()->_send_client_id();
    // No id, or an empty one, gives the empty text without asking for the identity letter.
    if (!userId || userId->empty()) return "";
    std::string letter = general_fun::getIdentityWithUserId(*userId);
    return letter.empty() ? "" : letter + *userId;
}

bool GRStatisticsUtility::postStatisticsWithInfo(const std::shared_ptr<GRStatisticsObject>& info) {
    // A null record is read as a default-constructed one, so its default field values are what get
    // passed on.
    GRStatisticsObject empty;
    const GRStatisticsObject& record = info ? *info : empty;
    std::string rmid = QVStatisticsDataCenter::shareInstance()->rmid();

    // A record without a dmid reuses the last one seen.
    auto self = shareInstance();
    std::string dmid;
    {
        std::lock_guard lock(self->mutex_);
        if (!record.dmId().empty()) self->dmid_ = record.dmId();
        dmid = self->dmid_;
    }
    CLReporting::sharedInstance()->pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark_rmid(
        record.pageId(), record.templateId(), dmid, statisticsUserText(), record.vId(),
        record.jigouId(), record.rm(), rmid);
    return true;
}

bool GRStatisticsUtility::postStatisticsWithUIEvent_withInfoDic(int eventId,
                                                                const nlohmann::json& dic) {
    CLReporting::sharedInstance()->pushEvent_paraDictionary(eventId, dic);
    return true;
}

bool GRStatisticsUtility::postStatisticsWithClickEvent_withInfoDic(int eventId,
                                                                   const nlohmann::json& dic) {
    return postStatisticsWithUIEvent_withInfoDic(eventId, dic);
}

std::string GRStatisticsUtility::replyStatisticsURL() {
    std::string host = fnd::Bundle::main().setting("hosts/reply_statistics/normal");
    return host.empty() ? host : host + "/sendserver.css";
}

void GRStatisticsUtility::postStaticsticsReply(const std::shared_ptr<GRStatisticsReplyDTO>& reply) {
    // Both user ids are required, and only the open and reply types are sent; anything else
    // returns before the host is read.
    if (!reply || reply->sendUserId().empty() || reply->recUserId().empty()) return;
    int type = reply->statisticsReplyType();
    if (type != GRStatisticsReplyDTO::kOpen && type != GRStatisticsReplyDTO::kReply) return;
    std::string url = replyStatisticsURL();
    if (url.empty()) return;

    nlohmann::json record = {
        {"type", type == GRStatisticsReplyDTO::kOpen ? "open" : "reply"},
        {"uid", reply->sendUserId()},
        {"vid", reply->recUserId()},
        {"add_time", fnd::format("%d", static_cast<long long>(fnd::Clock::nowSeconds()))},
        {"interval_time", fnd::format("%ld", reply->intervalTime())},
    };
    // The record is turned into a JSON string; if that fails, nothing is sent.
    auto json = general_fun::get_json_from_obj(record);
    if (!json) return;
    // A form field, so the JSON reaches the service intact whatever the ids hold.
    auto request = net::Request::postForm(url, {{"req", *json}});
    request.timeoutSeconds = kReplyTimeout;
    // The request is handed over and the completion ignores the response, so this returns before
    // the post ends.
    net::HttpClient::shared().sendAsync(std::move(request), [](const net::Response&) {});
}

}  // namespace zorvan
