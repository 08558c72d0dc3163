/*
 * Keeps the signed-in user's session. The user id lives in a property-list archive in the
 * documents folder, and is registered for push on a background queue. Reads and writes of keys are
 * routed: token keys go to access_token_store, all others to user defaults. The singleton reads
 * the archived id when it is built; login_with_id and logout change the id, update the archive and
 * then call the single session observer. archiveMutex covers the archive file, while mutex_ covers
 * only the in-memory ids. The logout request tries up to three times, renewing the token after a
 * 205.
 */
#include "service/net_work_fun.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"
#include "net/http_client.h"
#include "service/access_token_store.h"
#include "service/net_word_img_down_load.h"
#include "service/request_envelope.h"
#include "service/service_answer.h"
#include "service/service_host.h"

namespace zorvan {

namespace {

constexpr const char* kRegistrationPath = "/mydrosk/mtmpfile/API/nfc/nfc_v2.php";
constexpr const char* kLogoutPath = "/mobile_app/user/logout.php";

std::mutex sharedSessionMutex;
std::shared_ptr<net_work_fun> sharedSession;

// Every read-change-write of the session archive, whichever instance or helper asks: the file
// holds keys of several writers, and one writer's stale copy must not drop another's key.
std::mutex& archiveMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

// Concurrent callers all get the same instance; only the call that creates it starts registration,
// after the lock is released.
std::shared_ptr<net_work_fun> net_work_fun::net_fun_instance() {
    std::shared_ptr<net_work_fun> created;
    {
        std::lock_guard lock(sharedSessionMutex);
        if (sharedSession) return sharedSession;
        sharedSession = created = fnd::make<net_work_fun>();
    }
    // A user found in the archive is registered for push now, outside the creation lock.
    if (auto userId = created->_send_client_id()) created->startRegistration(*userId);
    return created;
}

namespace {

std::mutex sessionObserverMutex;
std::function<void()> sessionObserver;

// The observer is copied under the lock and called outside it, so an observer that calls
// set_session_observer does not deadlock.
void sessionChanged() {
    std::function<void()> observer;
    {
        std::lock_guard lock(sessionObserverMutex);
        observer = sessionObserver;
    }
    if (observer) observer();
}

}  // namespace

void net_work_fun::set_session_observer(std::function<void()> observer) {
    std::lock_guard lock(sessionObserverMutex);
    sessionObserver = std::move(observer);
}

void net_work_fun::release_instance() {
    {
        std::lock_guard lock(sharedSessionMutex);
        sharedSession.reset();
    }
    // The next instance reads the session of the current home.
    sessionChanged();
}

// Both ids start as the archived id, or nullopt when there is none.
net_work_fun::net_work_fun() {
    sendClientId_ = get_client_key();
    preClientId_ = sendClientId_;
}

std::string net_work_fun::archivePath() {
    return fnd::Sandbox::documentsPath(kArchiveName);
}

nlohmann::json net_work_fun::readArchive() const {
    auto archived = fnd::plist::unarchive(archivePath());
    // A missing or non-object archive reads as an empty object.
    return archived && archived->is_object() ? *archived : nlohmann::json::object();
}

std::optional<std::string> net_work_fun::_send_client_id() const {
    std::lock_guard lock(mutex_);
    return sendClientId_;
}

std::optional<std::string> net_work_fun::_pre_client_id() const {
    std::lock_guard lock(mutex_);
    return preClientId_;
}

bool net_work_fun::login_with_id(const std::optional<std::string>& userId) {
    // Nullopt, or the id already signed in, returns false without writing anything. Only a real
    // change archives the id, starts registration and calls the observer.
    if (!userId) return false;
    {
        std::lock_guard lock(mutex_);
        if (sendClientId_ == userId) return false;
        sendClientId_ = userId;
    }
    set_object_key(*userId, kClientIdKey);
    startRegistration(*userId);
    {
        std::lock_guard lock(mutex_);
        preClientId_ = sendClientId_;
    }
    sessionChanged();
    return true;
}

void net_work_fun::logout() {
    // Removes the client name from defaults, deletes the whole archive, then clears the in-memory
    // id. preClientId_ is kept, so _pre_client_id still names the last user.
    syn_remove_stand_obj_for_key(kClientNameKey);
    remove_client_id_info();
    {
        std::lock_guard lock(mutex_);
        sendClientId_.reset();
    }
    sessionChanged();
}

std::optional<std::string> net_work_fun::get_client_key() const {
    std::lock_guard lock(archiveMutex());
    nlohmann::json archive = readArchive();
    const auto& value = fnd::json::member(archive, kClientIdKey);
    // An id archived as anything but a string reads as no user.
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

void net_work_fun::set_object_key(const nlohmann::json& object, const std::string& key) {
    std::lock_guard lock(archiveMutex());
    nlohmann::json archive = readArchive();
    // A null object erases the key instead of storing null.
    if (object.is_null())
        archive.erase(key);
    else
        archive[key] = object;
    fnd::plist::archive(archive, archivePath());
}

void net_work_fun::remove_client_id_info() {
    std::lock_guard lock(archiveMutex());
    // Deletes the whole file, including every other writer's keys.
    fnd::file::removeAll(archivePath());
}

nlohmann::json net_work_fun::get_obj_from_set_key(const std::string& key) const {
    if (access_token_store::is_token_key(key)) {
        // Token values come back as a JSON string, or null when the store has none.
        auto value = access_token_store::get(key);
        return value ? nlohmann::json(*value) : nlohmann::json();
    }
    return fnd::UserDefaults::standard().object(key);
}

void net_work_fun::syn_set_stand_obj_key(const nlohmann::json& object, const std::string& key) {
    // Tokens go to the keychain whoever stores them; the defaults file never holds one.
    if (access_token_store::is_token_key(key)) {
        if (object.is_null())
            access_token_store::remove(key);
        else
            access_token_store::set(key, fnd::json::textValue(object));
        return;
    }
    auto& defaults = fnd::UserDefaults::standard();
    defaults.set(key, object);
    defaults.synchronize();
}

void net_work_fun::syn_remove_stand_obj_for_key(const std::string& key) {
    syn_set_stand_obj_key(nullptr, key);
}

nlohmann::json net_work_fun::get_my_info_by_id(const std::string& userId) const {
    // The archive holds every user ever signed in here; it is parsed once per change.
    auto cache = fnd::plist::unarchiveShared(fnd::Sandbox::documentsPath(kMyInfoFile));
    // A missing or unreadable cache yields null.
    if (!cache) return nullptr;
    return fnd::json::member(*cache, userId);
}

void net_work_fun::startRegistration(const std::string& userId) {
    fnd::dispatch::async_global(
        [self = self<net_work_fun>(), userId] { self->start_post_token_thread(userId); });
}

void net_work_fun::start_post_token() {
    if (auto userId = _send_client_id()) startRegistration(*userId);
}

int net_work_fun::request_token_with_sendid_with_token(const std::string& /*sendId*/,
                                                       const std::string& /*token*/) {
    return 0;
}

void net_work_fun::start_post_token_thread(const std::string& userId) {
    auto& defaults = fnd::UserDefaults::standard();
    // Each user is registered at most once: success stores a defaults flag under the user id
    // itself. An empty id or an existing flag returns at once.
    if (userId.empty() || defaults.has(userId)) return;
    auto pushToken = defaults.string(kPushTokenKey);
    // Without a push token nothing is sent. The call is repeated by the next registration start,
    // since no flag was stored.
    if (!pushToken || pushToken->empty()) return;
    nlohmann::json data = {
        {"func_name", "record_device_token"}, {"user_id", userId}, {"device_token", *pushToken}};
    auto request = net::Request::postForm(
        service_host::url(service_host::Role::DeviceToken, kRegistrationPath),
        {{"data", get_friend_apply_json(data)}});
    // 15 seconds, passed through request_envelope::effective_timeout.
    request.timeoutSeconds = request_envelope::effective_timeout(15);
    auto response = net::HttpClient::shared().send(request);
    // The answer's content is not examined; another status is tried again at the next start.
    if (response.ok() && response.status == 200) {
        defaults.set(userId, true);
        defaults.synchronize();
    }
}

std::string net_work_fun::get_friend_apply_json(const nlohmann::json& object) {
    return fnd::json::dump(object);
}

void net_work_fun::sendQuitMessageToServerWithIsSuccess_successMessage(bool* isSuccess,
                                                                       std::string* message) {
    // Writes the outcome only when isSuccess is non-null. message is written only on a 200 answer
    // whose tips is a non-empty string.
    auto finish = [&](bool ok) {
        if (isSuccess) *isSuccess = ok;
    };
    auto userId = net_fun_instance()->_send_client_id();
    // At most three requests. The loop stops early without a token, a user or an envelope, or when
    // the network is disabled.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto token = net_word_img_down_load::get_token();
        if (!token || !userId) break;
        auto envelope = request_envelope::build({{"user_id", *userId}, {"access_token", *token}});
        if (!envelope) break;
        auto unit = NetworkUnit::sharedInstance();
        service_host::Role role = service_host::Role::Api;
        // On Wi-Fi the WifiApi role is used; otherwise Api, unless the network is disabled.
        if (unit->isWifiEnable())
            role = service_host::Role::WifiApi;
        else if (unit->isNetworkDisable())
            break;
        auto answer = service_answer::read(
            request_envelope::post(service_host::url(role, kLogoutPath), *envelope,
                                   request_envelope::Posting::Multipart, 10));
        // An answer that could not be read uses up an attempt.
        if (!answer.isRead()) continue;
        int code = fnd::str::intValue(answer.code());
        // The code text is read as an integer, so "205" gives 205. The token just sent is renewed
        // and the next attempt picks up the new one through get_token.
        if (code == 205) {
            net_word_img_down_load::refresh_token_after(*token);
            continue;
        }
        if (code == 200) {
            const auto& tips = fnd::json::member(answer.data(), "tips");
            if (message && tips.is_string() && !tips.get<std::string>().empty())
                *message = tips.get<std::string>();
            finish(true);
            return;
        }
    }
    finish(false);
}

}  // namespace zorvan
