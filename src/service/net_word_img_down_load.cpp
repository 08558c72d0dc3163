/*
 * Builds the request envelopes sent to the service and keeps the access token current. Each
 * builder gathers the values a call needs into a JSON object and hands it to
 * request_envelope::build. Builders that carry a token get it through get_token, which returns the
 * stored token until a day past its expiry and otherwise calls renew. In renew, one thread at a
 * time runs renewOnce against the account host, while later callers wait on the shared Renewal
 * state and then read what was stored. A refused renewal is announced by notification only after
 * that shared state has been released.
 */
#include "service/net_word_img_down_load.h"

#include <condition_variable>

#include "fnd/clock.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/user_defaults.h"
#include "service/access_token_store.h"
#include "service/net_work_fun.h"
#include "service/request_envelope.h"
#include "service/service_answer.h"
#include "service/service_host.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

// Path on the account host that renewOnce posts to.
constexpr const char* kRenewalPath = "/app/token.php";
// Seconds a stored token is still handed out past its stored expiry. With an expiry of 1000, a
// token asked for at 87400 is returned, and one asked for at 87401 is renewed.
constexpr std::int64_t kGraceSeconds = 86400;

// Guards creation and reset of sharedPictureClient, so concurrent first calls make only one
// instance.
std::mutex sharedPictureClientMutex;
std::shared_ptr<net_word_img_down_load> sharedPictureClient;

// One renewal at a time; the others wait for its outcome.
struct Renewal {
    // Guards every field below. The renewing thread releases it during the network call.
    std::mutex mutex;
    // Notified once, after each renewal ends and its outcome is recorded.
    std::condition_variable finished;
    bool running = false;
    // Outcome of the most recent renewal, which each waiter reads after it wakes.
    bool lastSucceeded = false;
    // Bumped at the end of each renewal. A waiter wakes only when the value differs from the one
    // it saw, so spurious wake-ups do not release it.
    std::uint64_t generation = 0;
    // Number of callers blocked in renew; reported by renewal_waiters.
    int waiters = 0;
};

// Function-local static, so all threads share one Renewal, constructed on first use.
Renewal& renewal() {
    static Renewal r;
    return r;
}

// Set while this thread posts the refusal notice.
thread_local bool announcingRefusal = false;

// Nullopt when user defaults have no location id; otherwise the value as fnd::json::textValue
// renders it.
std::optional<std::string> storedLocation() {
    const Json& value = fnd::UserDefaults::standard().object(net_word_img_down_load::kLocationKey);
    if (value.is_null()) return std::nullopt;
    return fnd::json::textValue(value);
}

}  // namespace

// Every caller gets the same pointer until release_instance resets it; the next call then makes a
// fresh instance.
std::shared_ptr<net_word_img_down_load> net_word_img_down_load::share_instance() {
    std::lock_guard lock(sharedPictureClientMutex);
    if (!sharedPictureClient) sharedPictureClient = fnd::make<net_word_img_down_load>();
    return sharedPictureClient;
}

void net_word_img_down_load::release_instance() {
    std::lock_guard lock(sharedPictureClientMutex);
    // The observers are removed before the reset, so the notification center keeps no entries
    // pointing at the dropped instance.
    if (sharedPictureClient) fnd::NotificationCenter::defaultCenter().removeObserver(sharedPictureClient.get());
    sharedPictureClient.reset();
}

// --- Envelope builders -------------------------------------------------------------------

std::optional<std::string> net_word_img_down_load::get_post_cover_data() {
    // Location and user id are added only when present, so the envelope may wrap an empty object.
    Json param = Json::object();
    if (auto location = storedLocation()) param["location_id"] = *location;
    if (auto userId = net_work_fun::net_fun_instance()->_send_client_id())
        param["user_id"] = *userId;
    return request_envelope::build(param);
}

std::optional<std::string>
net_word_img_down_load::get_post_qiv_list_data_by_id_time_money_start_start_cnt_keyword_query(
    const std::string& userId, const std::string& time, const std::string& money,
    const std::string& start, const std::string& limit, const std::optional<std::string>& keyword) {
    // A missing location is sent as an empty string, so location_id is always present.
    // keyword_querys is added only when a keyword is given.
    Json param = {{"location_id", storedLocation().value_or("")},
                  {"user_id", userId},
                  {"time_querys", time},
                  {"price_querys", money},
                  {"start_querys", start},
                  {"limit", limit}};
    if (keyword) param["keyword_querys"] = *keyword;
    return request_envelope::build(param);
}

std::optional<std::string> net_word_img_down_load::get_post_refresh_data_by_id(
    const std::optional<std::string>& userId) {
    // The token is read straight from the store, not through get_token. renewOnce builds this
    // envelope while its renewal is marked running, so going through get_token could re-enter
    // renew and wait on itself.
    auto token = access_token_store::token();
    if (!token || !userId) return std::nullopt;
    Json param = {
        {"user_id", *userId}, {"access_token", *token}, {"app_name", service_host::app_name()}};
    if (auto refresh = access_token_store::refresh_token()) param["refresh_token"] = *refresh;
    return request_envelope::build(param);
}

std::optional<std::string> net_word_img_down_load::get_post_data_by_id(
    const std::optional<std::string>& userId) {
    // May block while a renewal runs, because get_token may renew.
    auto token = get_token();
    if (!token || !userId) return std::nullopt;
    return request_envelope::build(
        {{"user_id", *userId}, {"access_token", *token}, {"type", "follow"}});
}

std::optional<std::string> net_word_img_down_load::get_pj_post_data_by_id_page(
    const std::string& userId, int page) {
    // Pages are zero-based with ten rows each: page 2 gives the limit "20,10".
    return request_envelope::build(
        {{"v_id", userId}, {"limit", std::to_string(page * 10) + ",10"}});
}

std::optional<std::string> net_word_img_down_load::
    get_share_back_post_data_by_id_src_id_dmid_share_link_share_type_share_back_data(
        const std::optional<std::string>& userId, const std::optional<std::string>& srcId,
        const std::optional<std::string>& dmid, const std::optional<std::string>& shareLink,
        const std::optional<std::string>& shareType,
        const std::optional<std::string>& shareBackData) {
    // Only the user id is required. share_callback_data is always sent, as an empty string when
    // absent.
    if (!userId) return std::nullopt;
    Json param = {{"user_id", *userId}, {"share_callback_data", shareBackData.value_or("")}};
    if (dmid) param["dmid"] = *dmid;
    if (shareType) param["share_type"] = *shareType;
    if (shareLink) param["share_link"] = *shareLink;
    if (srcId) param["soure_id"] = *srcId;
    return request_envelope::build(param);
}

std::optional<std::string> net_word_img_down_load::get_black_post_data_by_id_other_id_is_on(
    const std::optional<std::string>& userId, const std::string& otherId,
    const std::string& onOff) {
    auto token = get_token();
    if (!token || !userId) return std::nullopt;
    return request_envelope::build({{"user_id", *userId},
                                    {"access_token", *token},
                                    {"blacklist_id", otherId},
                                    {"set", onOff}});
}

// --- Access token ------------------------------------------------------------------------

std::optional<std::string> net_word_img_down_load::get_token() {
    auto token = access_token_store::token();
    auto expiry = access_token_store::expiry();
    auto now = static_cast<std::int64_t>(fnd::Clock::nowSeconds());
    // Without a stored token this always renews, whatever the expiry says.
    if (token && now <= expiry + kGraceSeconds) return token;
    return renew(token);
}

std::optional<std::string> net_word_img_down_load::refresh_token() {
    // No stale token is passed, so this always starts a renewal or joins the one running.
    return renew(std::nullopt);
}

std::optional<std::string> net_word_img_down_load::refresh_token_after(
    const std::string& staleToken) {
    return renew(staleToken);
}

void net_word_img_down_load::remove_token() {
    access_token_store::remove_all();
}

int net_word_img_down_load::renewal_waiters() {
    std::lock_guard lock(renewal().mutex);
    return renewal().waiters;
}

std::optional<std::string> net_word_img_down_load::renew(
    const std::optional<std::string>& staleToken) {
    Renewal& r = renewal();
    std::unique_lock lock(r.mutex);
    // When the store already holds a different token than the one the caller used, another caller
    // has renewed it, and that token is returned at once. When the store is empty, a renewal goes
    // ahead.
    if (staleToken) {
        auto stored = access_token_store::token();
        if (stored && *stored != *staleToken) return stored;
    }
    // An observer of the refusal notice that asks for a token gets the refusal, not a renewal
    // of its own: the service has just said no, and asking again would announce it again.
    if (announcingRefusal) return std::nullopt;
    if (r.running) {
        // Wait for the running renewal and read what it stored.
        std::uint64_t generation = r.generation;
        ++r.waiters;
        // Wakes the main loop so that a watcher of renewal_waiters sees the new count.
        fnd::RunLoop::main().wake();  // renewal_waiters() is watched from the main loop
        r.finished.wait(lock, [&] { return r.generation != generation; });
        --r.waiters;
        // A waiter gets nullopt when the renewal it waited for failed; otherwise it gets whatever
        // is stored now.
        if (!r.lastSucceeded) return std::nullopt;
        return access_token_store::token();
    }
    // Marked running before unlocking, so callers that arrive during the network call wait instead
    // of starting a second renewal.
    r.running = true;
    lock.unlock();
    std::optional<std::string> result;
    bool refused = false;
    try {
        result = renewOnce(&refused);
    } catch (...) {
        result.reset();
    }
    lock.lock();
    r.running = false;
    // Outcome and generation are set under the lock before notify_all, so every waiter sees both
    // once it wakes.
    r.lastSucceeded = result.has_value();
    ++r.generation;
    r.finished.notify_all();
    lock.unlock();
    // Announced only now that no renewal is marked running: an observer may ask for the token
    // on this thread, and it must not wait for this renewal.
    if (refused) {
        // RAII guard, so announcingRefusal is cleared even if an observer throws.
        struct Announcing {
            Announcing() { announcingRefusal = true; }
            ~Announcing() { announcingRefusal = false; }
        } announcing;
        // Observers run on this thread, synchronously.
        fnd::NotificationCenter::defaultCenter().post(kTokenRefusedNotification);
    }
    return result;
}

std::optional<std::string> net_word_img_down_load::renewOnce(bool* refused) {
    auto userId = net_work_fun::net_fun_instance()->_send_client_id();
    // Without a signed-in user, nothing is requested.
    if (!userId) return std::nullopt;
    // At most two requests. A non-200 answer, or a 200 answer without a token, uses up one
    // attempt; a "216" answer ends the loop at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Rebuilt on each attempt so it carries the currently stored token and refresh token.
        auto envelope = get_post_refresh_data_by_id(userId);
        if (!envelope) return std::nullopt;
        auto answer = service_answer::read(
            request_envelope::post(service_host::get_wifi_url_str_by_key(service_host::url(
                                       service_host::Role::Account, kRenewalPath)),
                                   *envelope, request_envelope::Posting::Multipart, 10));
        if (answer.codeIs("216")) {
            fnd::log::warn("token: the service refused the renewal");
            *refused = true;
            return std::nullopt;
        }
        if (!answer.codeIs("200")) continue;
        const Json& data = answer.data();
        // An answer without a token is not a renewal: nothing empty is stored.
        std::string token = fnd::json::text(data, "access_token");
        if (token.empty()) continue;
        // Stored before returning, so waiters woken in renew read the new token from the store.
        access_token_store::store(token, fnd::json::text(data, "refresh_token"),
                                  fnd::json::text(data, "expire_time"));
        return token;
    }
    return std::nullopt;
}

}  // namespace zorvan
