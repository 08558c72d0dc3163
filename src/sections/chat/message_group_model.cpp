/*
 * Turns the chat database's last-message rows, unread counters, peer info and the download
 * client's awaiting-confirmation lists into row records for the conversation list. create stores
 * the own id, loads the sources and registers the observers. Each change notice bumps an atomic
 * counter, and at most one main-queue task runs the reloads until the counter stays at zero. Row
 * building queues the partner ids that lack a name or picture, and one delayed call posts them all
 * as a single icon request.
 */
#include "sections/chat/message_group_model.h"

#include "base/GRStatisticsReplyDTO.h"
#include "fnd/clock.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "kit/GRStatisticsUtility.h"
#include "kit/chat_screen_parts.h"
#include "kit/general_fun.h"
#include "kit/qiv_bottom_bar.h"
#include "service/chat/Emoji.h"
#include "service/chat/chet_info_db.h"
#include "service/net_word_img_down_load.h"

namespace zorvan {

using Json = nlohmann::json;

message_group_model::~message_group_model() {
    // Unregisters this model from the center, so notices stop reaching it once it is gone.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<message_group_model> message_group_model::create(const std::string& ownId) {
    auto model = fnd::make<message_group_model>();
    // Initialisation runs on the object made by fnd::make because observe() needs
    // self<message_group_model>() to register the handlers.
    model->init_with_id(ownId);
    return model;
}

void message_group_model::init_with_id(const std::string& ownId) {
    ownId_ = ownId;
    isDowning_ = false;
    isReload_ = false;
    count_ = 0;
    downLoadInfo_.clear();
    loadSources();
    observe();
}

void message_group_model::loadSources() {
    // Rows keep the table's order; only a row whose send_id equals the own id is dropped.
    Json talks = chet_info_db::chet_last_message_table_with_send_id(ownId_);
    talkInfo_ = Json::array();
    if (talks.is_array())
        for (auto& talk : talks)
            // A conversation with oneself is never a row.
            if (fnd::json::text(talk, "send_id") != ownId_) talkInfo_.push_back(std::move(talk));
    unread_ = chet_info_db::return_chat_list_with_rec_id(ownId_);
    peerInfo_ = general_fun::return_info_with_send_id(ownId_);
    if (auto client = net_word_img_down_load::share_instance())
        waiting_ = client->_wait_for_check_msg_dic();
    // A non-object value becomes an empty object, so later lookups by partner find nothing and the
    // confirm count is 0.
    if (!waiting_.is_object()) waiting_ = Json::object();
}

void message_group_model::observe() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto me = self<message_group_model>();
    // These five notices share one handler, which counts a change; the remove-unread notice has
    // its own handler.
    for (const char* name : {qiv_bottom_bar::kSetNumNotification, kDeleteAll, kListStateChange,
                             kIconDownloaded, net_word_img_down_load::kWaitForCheckLoaded})
        center.observe(me, name, &message_group_model::listNoticed);
    center.observe(me, kRemoveUnread, &message_group_model::message_remove_unread);
}

void message_group_model::listNoticed(const fnd::Notification& notification) {
    // Row building of any conversation list posts the list notice; it is no change.
    if (notification.object && dynamic_cast<message_group_model*>(notification.object.get()))
        return;
    message_data_change();
}

int message_group_model::get_talk_num() const {
    return static_cast<int>(talkInfo_.size());
}

std::string message_group_model::summary_of(const nlohmann::json& talk) {
    const std::string content = fnd::json::text(talk, "content");
    // The order is text, then voice, then picture: a row with empty content but both mp3 and pic
    // set reads "[语音]". A failed face replacement gives an empty summary.
    if (!content.empty()) return Emoji::replace_content_with_face(content).value_or("");
    if (!fnd::json::text(talk, "mp3").empty()) return "[语音]";
    if (!fnd::json::text(talk, "pic").empty()) return "[图片]";
    return "";
}

std::string message_group_model::age_of(const nlohmann::json& talk) {
    std::string time = fnd::json::text(talk, "time");
    // Only the first 19 characters are parsed; a shorter string is parsed as it is.
    if (time.size() >= 19) time = time.substr(0, 19);
    auto date = general_fun::dateFromString(time);
    // An unreadable time reads as now.
    return general_fun::compareCurrentTime(date.value_or(fnd::Clock::nowSeconds()));
}

std::shared_ptr<message_list_data> message_group_model::get_message_list_data_at_index(int index) {
    auto row = fnd::make<message_list_data>();
    // An out-of-range index skips the id queueing, the info request and the list notice.
    if (index < 0 || index >= get_talk_num()) return row;
    const Json& talk = talkInfo_[static_cast<std::size_t>(index)];
    const std::string partner = fnd::json::text(talk, "send_id");

    auto unread = unread_.find(partner);
    row->set_unread_count(unread == unread_.end() ? 0 : unread->second);
    const Json& waiting = fnd::json::member(waiting_, partner);
    row->set_conf_count(waiting.is_array() ? static_cast<int>(waiting.size()) : 0);
    const Json& info = fnd::json::member(peerInfo_, partner);
    const Json& name = fnd::json::member(info, "receivername");
    // The name is set only when the peer info holds a non-null receivername. Otherwise the record
    // has no name, which later queues the partner for a download.
    if (!name.is_null()) row->set_name(fnd::json::text(info, "receivername"));
    row->set_time(age_of(talk));
    row->set_detail(summary_of(talk));
    row->set_userid(partner);

    // With a picture file but no name, the partner is still queued. Without a file, the default
    // head is used and the partner is queued. Each rebuild can queue the same id again.
    if (auto file = chat_parts::headPictureFile(partner)) {
        row->set_header_path(*file);
        if (!row->_name()) downLoadInfo_.push_back(partner);
    } else {
        row->set_header_path(kDefaultHead);
        downLoadInfo_.push_back(partner);
    }
    // The flag is set on the first row built after the last request, whether or not that row
    // queued an id. Every later row joins the same delayed request.
    if (!isDowning_) {
        isDowning_ = true;
        fnd::dispatch::after(
            kInfoRequestDelay,
            fnd::bindWeak(self<message_group_model>(), &message_group_model::down_load_info));
    }
    // This post happens on every valid row; listNoticed ignores it because the object is a model.
    fnd::NotificationCenter::defaultCenter().post(kListStateChange, shared_from_this());
    return row;
}

void message_group_model::reload_data() {
    ++reloads_;
    loadSources();
    tellDelegate();
}

void message_group_model::tellDelegate() {
    fnd::withDelegate(delegate_,
                      [](message_group_data_change_delegate& d) { d.message_group_data_change(); });
}

void message_group_model::message_data_change() {
    // The increment comes before scheduling, so a task that is already running sees it in its loop
    // or in its final re-check.
    count_.fetch_add(1);
    scheduleRefresh();
}

void message_group_model::scheduleRefresh() {
    bool expected = false;
    // Only the caller that flips the flag from false to true queues a task. Any other caller
    // returns, and its count is left for the running loop.
    if (!isReload_.compare_exchange_strong(expected, true)) return;
    // The queued task keeps the model alive until it has run.
    fnd::dispatch::async_main([model = self<message_group_model>()] { model->runRefresh(); });
}

void message_group_model::runRefresh() {
    // Each pass takes and zeroes the counter. For example, three notices before the task runs give
    // one reload, and the next exchange returns 0, ending the loop. A notice that arrives during a
    // reload makes one more pass.
    while (count_.exchange(0) != 0)
        reload_data();
    isReload_ = false;
    // A notice that came after the last count but before the flag fell is not lost.
    if (count_.load() != 0) scheduleRefresh();
}

void message_group_model::message_remove_unread(const fnd::Notification& notification) {
    const Json& object = notification.value;
    // A payload that is not an object is ignored.
    if (!object.is_object()) return;
    const std::string partner = fnd::json::text(object, "receive_id");
    // The counter changes on the main queue, like every other read of unread_.
    fnd::dispatch::async_main([model = self<message_group_model>(), partner] {
        // Setting the counter to 0 adds an entry when the partner had none, and keeps it at zero
        // until the next load replaces the map.
        model->unread_[partner] = 0;
        model->tellDelegate();
    });
}

void message_group_model::down_load_info() {
    // The flag is cleared first, so the next row built schedules a fresh request.
    isDowning_ = false;
    Json ids = Json::array();
    for (const auto& id : downLoadInfo_)
        ids.push_back(id);
    downLoadInfo_.clear();
    // The ids go out in queue order as one JSON array, duplicates included.
    fnd::NotificationCenter::defaultCenter().postValue(kIconRequest, std::move(ids));
}

void message_group_model::post_state_with_send_receive(const std::string& ownId,
                                                       const std::string& partnerId) {
    auto reply = fnd::make<GRStatisticsReplyDTO>();
    reply->setSendUserId(ownId);
    reply->setRecUserId(partnerId);
    reply->setStatisticsReplyType(0);
    reply->setIntervalTime(static_cast<long>(fnd::Clock::nowSeconds()));
    GRStatisticsUtility::postStaticsticsReply(reply);
}

}  // namespace zorvan
