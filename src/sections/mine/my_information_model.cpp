/*
 * Keeps the signed-in user's info dictionary and chat-side person record in step with the service
 * client's cache, and fetches the wallet balance. init_with_id registers for the info-finished and
 * icon-done notifications. Both handlers check the notification value against the session's client
 * id and then run init_data on the main queue. refresh_data posts the download request and starts
 * the balance fetch. The two dictionaries are swapped and read under mutex_, and results go to a
 * delegate held only weakly, so a vanished owner is skipped.
 */
#include "sections/mine/my_information_model.h"

#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "kit/general_fun.h"
#include "sections/mine/my_information.h"
#include "service/net_word_img_down_load.h"
#include "service/net_work_fun.h"

namespace zorvan {

using Json = nlohmann::json;

// The lambdas registered in init_with_id capture a raw this, so the observations are removed here
// before the object goes away.
my_information_model::~my_information_model() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// A missing id becomes the empty string, which is also the key init_data later looks up in the
// person cache. The model must already be held by a shared pointer, because shared_from_this is
// called.
void my_information_model::init_with_id(const std::optional<std::string>& clientId) {
    clientId_ = clientId.value_or("");
    auto self = shared_from_this();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(self, net_word_img_down_load::kMyInfoFinished,
                       [this](const fnd::Notification& n) { down_mine_success(n); });
    center.addObserver(self, my_information::kIconDone,
                       [this](const fnd::Notification& n) { get_person_info(n); });
}

// Both notification handlers funnel into onOwnUser, so they behave the same.
void my_information_model::down_mine_success(const fnd::Notification& n) {
    onOwnUser(n);
}

void my_information_model::get_person_info(const fnd::Notification& n) {
    onOwnUser(n);
}

// Nothing happens without a session, when the value is neither a string nor a number, or when its
// text differs from the session's client id.
void my_information_model::onOwnUser(const fnd::Notification& n) {
    auto session = net_work_fun::net_fun_instance()->_send_client_id();
    if (!session || !(n.value.is_string() || n.value.is_number()) ||
        fnd::json::textValue(n.value) != *session)
        return;
    // The queued task holds only a weak reference, so the model is not kept alive just to reread
    // data.
    std::weak_ptr<my_information_model> weak = self<my_information_model>();
    fnd::dispatch::async_main(fnd::bindWeak(weak, &my_information_model::init_data));
}

// The post does not wait for the download; the balance fetch starts right after it.
void my_information_model::refresh_data() {
    fnd::NotificationCenter::defaultCenter().post(my_information::kDownloadMyInfo);
    get_network_money();
}

void my_information_model::get_network_money() {
    // threadOver_ stays false until a fetch delivers. With overlapping fetches, the first to
    // finish sets it true while the other still runs, and the last to finish sets the text.
    threadOver_ = false;
    // The fetch keeps the model alive until its text is delivered on the main queue.
    fnd::dispatch::async_global([self = self<my_information_model>()]() mutable {
        std::string text = net_word_img_down_load::share_instance()->get_my_money();
        fnd::dispatch::async_main(
            [self = std::move(self), text] { self->get_money_with_val(text); });
    });
}

// Runs on the main queue; the text is kept even when no delegate is left to hear it.
void my_information_model::get_money_with_val(const std::string& money) {
    threadOver_ = true;
    lastestMoney_ = money;
    if (auto d = delegate_.lock()) d->get_money_success_with_val(money);
}

// A non-object reply becomes an empty object, so later key lookups give empty text. The person
// record is the cache entry under clientId_, or an empty object when that entry is missing or not
// an object.
void my_information_model::init_data() {
    Json info = net_work_fun::net_fun_instance()->get_my_info_by_id(clientId_);
    if (!info.is_object()) info = Json::object();
    Json cache = general_fun::return_info_with_send_id(clientId_);
    Json person = cache.is_object() && cache.contains(clientId_) && cache[clientId_].is_object()
                      ? cache[clientId_]
                      : Json::object();

    // Present, non-null values are joined without separators. For example, nickname "Ann", icon
    // "a.png" and city "Rome" give "Anna.pngRome".
    std::string change;
    for (const char* name : {"nickname", "icon", "city_name"})
        if (info.contains(name) && !info[name].is_null())
            change += fnd::json::textValue(info[name]);

    // Only the key's presence counts: a non-object share still yields a card holding just "name".
    // Without the key, the previous modelDic_ is kept.
    if (info.contains("share")) {
        Json share = info["share"].is_object() ? info["share"] : Json::object();
        const bool named = info.contains("nickname") && !info["nickname"].is_null();
        share["name"] = named ? fnd::json::textValue(info["nickname"]) : clientId_;
        modelDic_ = std::move(share);
    }
    {
        // Both dictionaries are swapped under one lock, so a reader never pairs a new info
        // dictionary with an old person record.
        std::lock_guard lock(mutex_);
        infoDic_ = std::move(info);
        personInfoDic_ = std::move(person);
    }

    // The first call only records the text. Later calls post the icon request, with the id in a
    // one-element array, only when the text changed and an id exists.
    if (!preStr_) {
        preStr_ = change;
    } else if (change != *preStr_) {
        preStr_ = change;
        if (!clientId_.empty())
            fnd::NotificationCenter::defaultCenter().postValue(my_information::kIconRequest,
                                                               Json::array({clientId_}));
    }
    // The delegate is told on every call, whether anything changed or not.
    if (auto d = delegate_.lock()) d->get_data_success();
}

std::string my_information_model::get_url_by_key(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return fnd::json::text(infoDic_, key);
}

std::string my_information_model::get_name() const {
    std::lock_guard lock(mutex_);
    return fnd::json::text(personInfoDic_, "receivername");
}

std::string my_information_model::get_city() const {
    std::lock_guard lock(mutex_);
    return fnd::json::text(personInfoDic_, "city");
}

bool my_information_model::is_model() const {
    return get_url_by_key("role") == "model";
}

// Returns a copy taken under the lock, so callers hold no reference into the guarded data.
Json my_information_model::info_dic() const {
    std::lock_guard lock(mutex_);
    return infoDic_;
}

Json my_information_model::person_info_dic() const {
    std::lock_guard lock(mutex_);
    return personInfoDic_;
}

}  // namespace zorvan
