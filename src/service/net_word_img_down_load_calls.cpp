// The calls the service-client singleton makes on its own.
#include "base/notification_names.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "net/http_client.h"
#include "service/access_token_store.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"
#include "service/request_envelope.h"
#include "service/service_answer.h"
#include "service/service_host.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;
using Posting = request_envelope::Posting;
using Role = service_host::Role;

// Paths on the host that service_host::url picks for each call's role.
constexpr const char* kBalancePath = "/mobile_app/user/get_balance.php";
constexpr const char* kCitiesPath = "/mobile_app/event/get_location.php";
constexpr const char* kMyInfoPath = "/mobile_app/user/my.php";
constexpr const char* kSetBlackPath = "/mobile_app/user/set_blacklist.php";
constexpr const char* kBlackListPath = "/mobile_app/user/get_blacklist.php";
constexpr const char* kCardCheckPath = "/mobile_app/user/get_date_info_list.php";
constexpr const char* kSharePath = "/mobile_app/share/share_callback.php";
constexpr const char* kCommentsPath = "/mobile_app/event/get_comment_list.php";

// A listed address, moved to its Wi-Fi twin on Wi-Fi.
std::string tableUrl(Role role, const char* path) {
    // Passes the role's address through get_wifi_url_str_by_key, which returns its Wi-Fi twin on
    // Wi-Fi.
    return service_host::get_wifi_url_str_by_key(service_host::url(role, path));
}

// Every post here uses a 10-second timeout.
service_answer postEnvelope(const std::string& url, const std::string& envelope, Posting posting) {
    return service_answer::read(request_envelope::post(url, envelope, posting, 10));
}

std::optional<std::string> signedInUser() {
    return net_work_fun::net_fun_instance()->_send_client_id();
}

// After "205" the token the attempt carried is renewed before the next attempt (unless another
// caller renewed it meanwhile).
void renewAfter205(const service_answer& answer, const std::optional<std::string>& used) {
    // Only code "205" leads to a renewal. Any other failing code leaves the token as it is, so the
    // next attempt resends the same token.
    if (!answer.codeIs("205")) return;
    // refresh_token_after skips the request when the store already holds a token other than the
    // one used.
    if (used)
        net_word_img_down_load::refresh_token_after(*used);
    else
        net_word_img_down_load::refresh_token();
}

// The token the envelope just built carries (the builder went through get_token).
std::optional<std::string> tokenInUse() {
    // Read right after building the envelope. It is the token refresh_token_after compares
    // against, to tell whether someone else has renewed meanwhile.
    return access_token_store::token();
}

}  // namespace

// Two attempts, so that a "205" answer on the first can be followed by a renewal and a retry with
// the new token. kMoneyFailed is returned when no envelope can be built or both attempts fail.
std::string net_word_img_down_load::get_my_money() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto envelope = get_post_data_by_id(signedInUser());
        if (!envelope) break;
        auto used = tokenInUse();
        auto answer =
            postEnvelope(tableUrl(Role::Web, kBalancePath), *envelope, Posting::Multipart);
        if (answer.codeIs("200")) return fnd::json::text(answer.data(), "balance");
        renewAfter205(answer, used);
    }
    return kMoneyFailed;
}

std::optional<Json> net_word_img_down_load::get_my_city_info() {
    // The body is the JSON array [1]; no user or token is sent.
    auto envelope = request_envelope::build(Json::array({1}));
    if (!envelope) return std::nullopt;
    auto answer = postEnvelope(tableUrl(Role::Api, kCitiesPath), *envelope, Posting::Form);
    if (!answer.codeIs("200")) return std::nullopt;
    const Json& data = answer.data();
    // A 200 answer whose data is not an array yields an empty array, so only nullopt means the
    // request failed.
    return data.is_array() ? data : Json::array();
}

void net_word_img_down_load::down_my_information() {
    // Checked before dispatching, so nothing is queued while signed out.
    if (!signedInUser()) return;
    // The captured shared pointer keeps the instance alive until the task runs.
    fnd::dispatch::async_global([self = self<net_word_img_down_load>()] { self->down_my_info(); });
}

void net_word_img_down_load::down_my_info() {
    auto userId = signedInUser();
    if (!userId) return;
    auto& center = fnd::NotificationCenter::defaultCenter();
    // When the network is disabled, no request is made and only kMyInfoFailed is posted.
    if (!NetworkUnit::sharedInstance()->isNetworkDisable()) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto envelope = get_post_data_by_id(userId);
            if (!envelope) return;  // no token: nothing to announce
            auto used = tokenInUse();
            auto answer =
                postEnvelope(tableUrl(Role::Web, kMyInfoPath), *envelope, Posting::Multipart);
            if (answer.codeIs("200")) {
                std::string path = fnd::Sandbox::documentsPath(net_work_fun::kMyInfoFile);
                // The cache maps each user id to that user's my-page data. It is read, changed and
                // rewritten, so other users' entries survive; a file that is not an object is
                // replaced.
                auto cache = fnd::plist::unarchive(path).value_or(Json::object());
                if (!cache.is_object()) cache = Json::object();
                const Json& data = answer.data();
                // Data that is not an object is stored as an empty object.
                cache[*userId] = data.is_object() ? data : Json::object();
                fnd::plist::archive(cache, path);
                center.postValue(kMyInfoFinished, *userId);
                return;
            }
            renewAfter205(answer, used);
        }
    }
    // Reached when the network is off or both attempts fail.
    center.postValue(kMyInfoFailed, *userId);
}

bool net_word_img_down_load::set_black_list_by_user_id_with_on_off(const std::string& otherId,
                                                                   const std::string& onOff) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The signed-in user is read again on each attempt.
        auto envelope = get_black_post_data_by_id_other_id_is_on(signedInUser(), otherId, onOff);
        if (!envelope) return false;
        auto used = tokenInUse();
        auto answer =
            postEnvelope(service_host::url(Role::Api, kSetBlackPath), *envelope, Posting::Plain);
        if (answer.codeIs("200")) return true;
        renewAfter205(answer, used);
    }
    return false;
}

void net_word_img_down_load::get_black_list() {
    auto queue = fnd::dispatch::serial("get_black_list_queue");
    queue->async([self = self<net_word_img_down_load>()] {
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto envelope = self->get_post_data_by_id(signedInUser());
            if (!envelope) return;
            auto used = tokenInUse();
            auto answer = postEnvelope(service_host::url(Role::Api, kBlackListPath), *envelope,
                                       Posting::Plain);
            if (answer.codeIs("200")) {
                const Json& data = answer.data();
                // When the answer has no list, null is passed on: the stored file is removed and
                // the notification carries null.
                const Json& list = data.is_object() ? fnd::json::member(data, "list") : Json();
                std::string path = fnd::Sandbox::documentsPath(kBlackListFile);
                if (list.is_null())
                    fnd::file::removeAll(path);
                else
                    fnd::plist::archive(list, path);
                fnd::NotificationCenter::defaultCenter().postValue(kBlackListLoaded, list);
                return;
            }
            renewAfter205(answer, used);
        }
    });
}

void net_word_img_down_load::get_card_check() {
    auto queue = fnd::dispatch::serial("get_card_queue");
    queue->async([self = self<net_word_img_down_load>()] {
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto envelope = self->get_post_data_by_id(signedInUser());
            if (!envelope) return;
            auto used = tokenInUse();
            auto answer = postEnvelope(service_host::url(Role::Api, kCardCheckPath), *envelope,
                                       Posting::Plain);
            // Only the HTTP status is checked here. A non-200 status uses up an attempt without
            // any renewal.
            if (answer.status() != 200) continue;
            // Any answer the service gave empties the list; every code but "205" (a refused
            // token) is the list itself, even one without "data".
            self->set_wait_for_check_msg_dic(Json::object());
            if (!answer.codeIs("205")) {
                Json dic = Json::object();
                const Json& data = answer.data();
                if (data.is_array())
                    for (const auto& element : data) {
                        const Json& messages = fnd::json::member(element, "msg_list");
                        // Elements without msg_list are skipped. When two elements name the same
                        // user, the later one wins.
                        if (!messages.is_null()) dic[fnd::json::text(element, "user")] = messages;
                    }
                self->set_wait_for_check_msg_dic(std::move(dic));
                fnd::NotificationCenter::defaultCenter().post(kWaitForCheckLoaded);
                return;
            }
            renewAfter205(answer, used);
        }
    });
}

void net_word_img_down_load::
    upload_share_success_with_userid_src_id_dmid_share_link_share_type_share_back_data(
        const std::optional<std::string>& userId, const std::optional<std::string>& srcId,
        const std::optional<std::string>& dmid, const std::optional<std::string>& shareLink,
        const std::optional<std::string>& shareType,
        const std::optional<std::string>& shareBackData) {
    // Nullopt only when the user id is missing.
    auto envelope =
        get_share_back_post_data_by_id_src_id_dmid_share_link_share_type_share_back_data(
            userId, srcId, dmid, shareLink, shareType, shareBackData);
    if (!envelope) return;
    // Nobody reads the answer.
    net::HttpClient::shared().sendAsync(
        request_envelope::make_request(tableUrl(Role::Api, kSharePath), *envelope,
                                       Posting::Multipart, 10),
        [](const net::Response&) {});
}

std::optional<Json> net_word_img_down_load::get_pj_data_by_id_page(const std::string& userId,
                                                                   int page) {
    auto envelope = get_pj_post_data_by_id_page(userId, page);
    if (!envelope) return std::nullopt;
    auto response =
        request_envelope::post(tableUrl(Role::Api, kCommentsPath), *envelope, Posting::Form, 10);
    auto answer = service_answer::read(response);
    // Only the HTTP status decides success.
    if (answer.status() != 200) return std::nullopt;
    // The answer's code is not examined here: the list is wherever the shape says it is.
    const Json& inner = fnd::json::member(answer.data(), "data");
    // The list is read from the "data" member inside the answer's data; any other shape gives an
    // empty array.
    return inner.is_array() ? inner : Json::array();
}

Json net_word_img_down_load::_wait_for_check_msg_dic() const {
    // mutex_ guards waitForCheck_ alone. The getter returns a copy, so callers hold nothing past
    // the lock.
    std::lock_guard lock(mutex_);
    return waitForCheck_;
}

void net_word_img_down_load::set_wait_for_check_msg_dic(Json dic) {
    std::lock_guard lock(mutex_);
    waitForCheck_ = std::move(dic);
}

void net_word_img_down_load::observe_call_notifications() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The instance itself is registered as the observer key, while the handlers are bound through
    // weakSelf.
    auto self = this->self<net_word_img_down_load>();
    center.addObserver(self, notification_names::kDownLoadMyInfo,
                       fnd::bindWeak(weakSelf<net_word_img_down_load>(),
                                     &net_word_img_down_load::down_my_information));
    center.addObserver(
        self, notification_names::kSwitchQivIdNotify,
        fnd::bindWeak(weakSelf<net_word_img_down_load>(), &net_word_img_down_load::get_black_list));
    center.addObserver(
        self, notification_names::kMsgNewCardMessage,
        fnd::bindWeak(weakSelf<net_word_img_down_load>(), &net_word_img_down_load::get_card_check));
}

}  // namespace zorvan
