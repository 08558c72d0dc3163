/*
 * Holds one open conversation between the user and a partner. init_with_rec_send loads the pair's
 * stored rows into all_, shows the newest page in shown_ and indexes the rows by key in byKey_. It
 * then listens for incoming messages, a clear-all and confirmation lists. Incoming rows, the
 * user's own sent rows and confirmation lists are applied on the main thread and reported through
 * the weak delegate with a kind and the bubble count, while fetch_more prepends older pages.
 * mutex_ guards the last date, the last sender, the unread count and the reply flag.
 */
#include "sections/chat/message_model.h"

#include <cmath>

#include "base/GRStatisticsReplyDTO.h"
#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/general_fun.h"
#include "sections/chat/BuildDataDirector.h"
#include "sections/chat/NSBubbleData.h"
#include "sections/chat/message_group_model.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/incoming_chat_message.h"
#include "service/net_word_img_down_load.h"

namespace zorvan {

namespace {

using Json = nlohmann::json;

}  // namespace

message_model::~message_model() {
    // Removes all three observations made in init_with_rec_send.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void message_model::init_with_rec_send(const std::string& partnerId, const std::string& ownId) {
    // Every list is reset so the model can be reopened on another pair. The store's unread count
    // for this pair is zeroed first, so the conversation being opened counts as seen.
    partnerId_ = partnerId;
    ownId_ = ownId;
    all_.clear();
    shown_.clear();
    byKey_.clear();
    page_ = 1;
    chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(ownId, partnerId, 0);
    init_data();

    auto& center = fnd::NotificationCenter::defaultCenter();
    auto me = self<message_model>();
    center.observe(me, incoming_chat_message::kMessageNotification, &message_model::receivedRow);
    center.observe(me, kClearedNotification, &message_model::clearedAnywhere);
    center.observe(me, kConfirmNotification, &message_model::get_confirm_info);
}

void message_model::receivedRow(const fnd::Notification& notification) {
    rec_message(notification.value);
}

void message_model::clearedAnywhere() {
    // A clear may arrive on any thread; the lists are emptied on the main thread.
    onMain(&message_model::delete_all_info_notify);
}

void message_model::setDelegate(std::weak_ptr<message_model_data_change_delegate> delegate) {
    delegate_ = std::move(delegate);
}

std::shared_ptr<message_model_data_change_delegate> message_model::delegate() const {
    return delegate_.lock();
}

void message_model::tell(int kind) {
    // Nothing is reported once the delegate has gone.
    if (auto d = delegate()) d->message_model_new_message_msg_count(kind, get_bubble_count());
}

void message_model::onMain(std::function<void(message_model&)> task) {
    // On the main thread the task runs at once, before onMain returns. Elsewhere it is queued
    // holding only a weak reference, so a queued task does not keep the model alive.
    if (fnd::RunLoop::main().isCurrent()) {
        task(*this);
        return;
    }
    fnd::dispatch::async_main([weak = weakSelf<message_model>(), task = std::move(task)] {
        fnd::withDelegate(weak, task);
    });
}

void message_model::init_data() {
    // The store returns the pair's rows under "info" along with the newest date and sender, which
    // are read under the lock.
    Json window = chet_info_db::chet_db_info_with_send_id_rec_id_with_date(ownId_, partnerId_);
    {
        std::lock_guard lock(mutex_);
        if (window.contains("newest_date"))
            lastDate_ = fnd::date::parse(fnd::json::text(window, "newest_date"));
        if (window.contains("newest_rec_id")) lastRecId_ = fnd::json::text(window, "newest_rec_id");
    }
    for (const auto& row : fnd::json::member(window, "info")) {
        auto bubble = BuildDataDirector::create_data_from_dic(row, ownId_);
        all_.push_back(bubble);
        // Each row is also indexed by its dif_key so a later state change can find its bubble.
        byKey_[fnd::json::text(row, "dif_key")] = bubble;
    }
    // Only the newest page shows at first. With 25 rows and a page size of 10, first is 15 and
    // shown_ holds rows 15 to 24; with 10 rows or fewer, all of them show.
    const std::size_t first = all_.size() > kPageSize - 1 ? all_.size() - kPageSize : 0;
    shown_.assign(all_.begin() + static_cast<std::ptrdiff_t>(first), all_.end());
    // The pair itself was cleared before the load.
    int unread = chet_info_db::get_unread_by_rec_id();
    std::lock_guard lock(mutex_);
    unread_ = unread;
}

int message_model::get_unread() const {
    std::lock_guard lock(mutex_);
    return unread_;
}

void message_model::fetch_more() {
    // lock_ stops a call made from the delegate during tell from inserting again before page_ has
    // moved on.
    if (lock_) return;
    lock_ = true;
    const long n = static_cast<long>(all_.size());
    const std::size_t before = shown_.size();
    // Each call takes the page just older than what is shown, walking newest to oldest so each
    // insert at the front keeps the order. With 25 rows and a page size of 10, page 1 inserts rows
    // 14 down to 5, and page 2 inserts 4 down to 0 and stops at −1. Later calls insert and report
    // nothing, though page_ still grows.
    for (long i = n - kPageSize * page_ - 1; i >= n - kPageSize * page_ - kPageSize; --i) {
        if (i < 0) break;
        shown_.insert(shown_.begin(), all_[static_cast<std::size_t>(i)]);
    }
    if (shown_.size() > before) tell(message_model_data_change_delegate::kOlder);
    ++page_;
    lock_ = false;
}

void message_model::rec_message(Json row) {
    // Rows that are not JSON objects are dropped.
    if (!row.is_object()) return;
    // The connection thread posts; it goes on at once and the row is shown on the main thread.
    onMain([row = std::move(row)](message_model& m) mutable { m.appendIncoming(std::move(row)); });
}

void message_model::appendIncoming(Json row) {
    const std::string from = fnd::json::text(row, "send_id");
    const std::string to = fnd::json::text(row, "rec_id");
    const bool ours = (from == ownId_ && to == partnerId_) || (from == partnerId_ && to == ownId_);
    // A row for another pair only raises the unread count and tells the delegate the new total; it
    // is not shown.
    if (!ours) {
        int unread;
        {
            std::lock_guard lock(mutex_);
            unread = ++unread_;
        }
        if (auto d = delegate()) d->message_new_count(unread);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Holds the sender of the last row in this pair, which post_stat checks before posting a
        // reply statistic.
        lastRecId_ = from;
    }
    if (from == partnerId_) {
        // Shown on the open conversation: read. The store counted it before it was posted; the
        // list may have read that count meanwhile.
        chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(partnerId_, ownId_,
                                                                              0);
        fnd::NotificationCenter::defaultCenter().postValue(message_group_model::kRemoveUnread,
                                                           Json{{"receive_id", partnerId_}});
    }
    // The row gets the fields the bubble builder reads: a date text from get_now_date, mp3_read 0,
    // its date as dif_key, state 0 and its text as content. It joins shown_ only, not all_ or
    // byKey_.
    row["time"] = get_now_date();
    row["mp3_read"] = 0;
    row["dif_key"] = fnd::json::text(row, "date");
    row["state"] = 0;
    row["content"] = fnd::json::text(row, "text");
    shown_.push_back(BuildDataDirector::create_data_from_dic(row, ownId_));
    tell(message_model_data_change_delegate::kIncoming);
}

void message_model::delete_all_info_notify() {
    all_.clear();
    shown_.clear();
    if (auto d = delegate()) d->message_model_new_message_msg_count(0, 0);
}

std::string message_model::get_now_date() {
    // When the store compares the last shown date with now and returns 0, the result is empty and
    // lastDate_ stays, so the row carries no date text. Any other result records now and returns
    // its text.
    const double now = fnd::Clock::nowSeconds();
    const std::string nowText = fnd::date::format(now);
    std::lock_guard lock(mutex_);
    if (lastDate_ && chet_info_db::get_time_stamp_from_str_with_pre_time_stamp(
                         fnd::date::format(*lastDate_), nowText) == 0)
        return "";
    lastDate_ = now;
    return nowText;
}

Json message_model::get_upload_dic_by_img(const std::string& img, const std::string& mp3,
                                          const std::string& text, const std::string& key,
                                          int state) {
    // The returned upload item holds send, rec, key, img and mp3, and holds text only when the
    // text is not empty.
    Json item = {{"send", ownId_}, {"rec", partnerId_}, {"key", key}, {"img", img}, {"mp3", mp3}};
    if (!text.empty()) item["text"] = text;

    chet_message_row row;
    row.send_id = ownId_;
    row.rec_id = partnerId_;
    // A picture name of four characters or more is stored with an "s" prefix as the small picture,
    // so ab.jpg becomes sab.jpg; shorter names store none. The full name goes into big_url.
    row.pic = img.size() >= 4 ? "s" + img : "";
    row.content = text;
    row.mp3 = mp3;
    row.send_time = key;
    row.type = "normal";
    row.big_url = img;
    row.state = state;
    chet_info_db::insert_chet_db_info(row);
    chet_info_db::replace_last_message_table_rec_id_pic_content_mp3(partnerId_, ownId_, img, text,
                                                                    mp3);
    // The reply statistic is posted after the row is stored, and post_stat posts at most once per
    // model.
    post_stat();
    return item;
}

void message_model::refresh_table_data_by_img(const std::string& img, const std::string& small,
                                              const std::string& mp3, const std::string& text,
                                              const std::string& key, int state) {
    // The multi-picture picker adds its pictures from a background queue.
    onMain([=](message_model& m) {
        // The date text is taken on the main thread together with the append. The bubble is
        // indexed by key so change_state_for_key can update it later.
        auto bubble =
            NSBubbleData::dataWithText(text, small, img, mp3, m.get_now_date(), NSBubbleData::kMine,
                                       state, "normal", "", key, "", 1);
        m.shown_.push_back(bubble);
        m.byKey_[key] = bubble;
        m.tell(message_model_data_change_delegate::kOwn);
    });
}

std::shared_ptr<NSBubbleData> message_model::change_state_for_key(int state,
                                                                  const std::string& key) {
    auto it = byKey_.find(key);
    // Unknown keys, including those of rows that arrived while the page was open, return null and
    // change nothing.
    if (it == byKey_.end()) return nullptr;
    it->second->down_type = state;
    // The new state is written both to the bubble and to the store row for this pair.
    chet_info_db::update_message_state_in_pair(key, state, ownId_, partnerId_);
    return it->second;
}

std::vector<std::string> message_model::fetch_img_array() const {
    return viewable_pictures(shown_);
}

std::vector<std::string> message_model::viewable_pictures(
    const std::vector<std::shared_ptr<NSBubbleData>>& bubbles) {
    std::vector<std::string> pictures;
    auto downloads = net_word_img_down_load::share_instance();
    for (const auto& bubble : bubbles) {
        // Bubbles without a full-size picture are skipped; the result lists full-size URLs.
        if (bubble->big_img_url.empty()) continue;
        const std::string& small = bubble->img_url;
        if (!downloads->is_had_downloaded_url(small) && fnd::str::hasPrefix(small, "http")) {
            pictures.push_back(bubble->big_img_url);
            continue;
        }
        std::string local = fnd::str::replace(fnd::str::replace(small, "/", "."), ":", ".");
        if (general_fun::_is_file_exist(local)) pictures.push_back(bubble->big_img_url);
    }
    return pictures;
}

Json message_model::fetch_confirm_array() const {
    Json all = net_word_img_down_load::share_instance()->_wait_for_check_msg_dic();
    const Json& mine = fnd::json::member(all, partnerId_);
    // A partner with no entry, or an entry that is not an array, gives an empty array.
    return mine.is_array() ? mine : Json::array();
}

void message_model::get_confirm_info() {
    // The list comes from the service client's request thread, which need not wait.
    Json orders = fetch_confirm_array();
    // The list is read on the calling thread; only its delivery to the delegate moves to the main
    // thread.
    onMain([orders = std::move(orders)](message_model& m) {
        if (auto d = m.delegate()) d->message_new_pj(orders);
    });
}

bool message_model::fetch_disable_by_result_id(const std::string& userId) const {
    auto list =
        fnd::plist::unarchive(fnd::Sandbox::documentsPath(net_word_img_down_load::kBlackListFile));
    // A missing or unreadable file counts as not blocked.
    return list && fetch_disable_by_result_id_with_array(userId, *list);
}

bool message_model::fetch_disable_by_result_id_with_array(const std::string& userId,
                                                          const Json& list) {
    if (!list.is_array()) return false;
    // Entries that are not objects are skipped, and a user_id match in any entry counts as
    // blocked.
    for (const auto& entry : list)
        if (entry.is_object() && fnd::json::text(entry, "user_id") == userId) return true;
    return false;
}

std::string message_model::fetch_level_by_id_rec(const std::string& ownId,
                                                 const std::string& partnerId) const {
    Json cache = general_fun::return_info_with_send_id(ownId);
    // Returns the level text from the partner's entry in the user's peer cache.
    return fnd::json::text(fnd::json::member(cache, partnerId), "level");
}

std::string message_model::fetch_url_result_id(const std::string& partnerId) const {
    Json peer = fnd::json::member(general_fun::return_info_with_send_id(ownId_), partnerId);
    // The Wi-Fi URL is used only while Wi-Fi is on and the peer entry has one; otherwise the plain
    // url field is used.
    if (NetworkUnit::sharedInstance()->isWifiEnable() && peer.is_object() &&
        peer.contains("wifi_url"))
        return fnd::json::text(peer, "wifi_url");
    return fnd::json::text(peer, "url");
}

void message_model::post_stat() {
    long interval = 0;
    {
        std::lock_guard lock(mutex_);
        // Posts at most once per model, and only when the last row in this pair came from someone
        // other than the user.
        if (lastRecId_.empty() || lastRecId_ == ownId_ || postedReply_) return;
        postedReply_ = true;
        // The interval is whole seconds since the last shown date, so a date of 100.0 and a
        // current time of 163.7 give 63. Without a date, the interval is 0.
        if (lastDate_)
            interval = static_cast<long>(std::floor(fnd::Clock::nowSeconds() - *lastDate_));
    }
    auto reply = std::make_shared<GRStatisticsReplyDTO>();
    reply->setSendUserId(ownId_);
    reply->setRecUserId(partnerId_);
    reply->setStatisticsReplyType(GRStatisticsReplyDTO::kReply);
    reply->setIntervalTime(interval);
    GRStatisticsUtility::postStaticsticsReply(reply);
}

}  // namespace zorvan
