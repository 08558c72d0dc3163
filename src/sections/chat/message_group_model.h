#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/notification_names.h"
#include "fnd/object.h"
#include "sections/chat/message_list_data.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

class message_group_data_change_delegate {
  public:
    virtual ~message_group_data_change_delegate() = default;
    virtual void message_group_data_change() {}
};

// The conversation list's model for one own user: the last message of each conversation
// (newest first), the unread counters, the peer info cache and the awaiting-confirmation
// counts, turned into row records on demand.
//
// Change notices may be posted on any thread. They are counted atomically and coalesced onto
// the main queue: a burst costs one reload, and a notice that comes while a reload runs costs
// one more. The notices the list's own row building posts are not counted, so showing the rows
// never starts another refresh. Everything else runs on the main thread.
class message_group_model : public fnd::Object {
  public:
    static constexpr const char* kListStateChange = "MSG_LIST_STATE_CHANGE_INFO";
    static constexpr const char* kRemoveUnread = "KITREL_REMOVE_LIST_MESSAGE_FROM_MESSAGE_NOTIFY";
    static constexpr const char* kDeleteAll = notification_names::kMsgDeleteAllInfo;
    static constexpr const char* kIconDownloaded = "application_get_new_icon_down_information";
    static constexpr const char* kIconRequest =
        notification_names::kApplicationGetNewIconInformation;
    static constexpr const char* kDefaultHead = "head_icon.png";
    // The wait between the first row that lacks a name or picture and the one request for all.
    static constexpr double kInfoRequestDelay = 0.5;

    ~message_group_model() override;
    // Loads the three sources and starts observing the change notices.
    void init_with_id(const std::string& ownId);
    static std::shared_ptr<message_group_model> create(const std::string& ownId);

    int get_talk_num() const;
    // An empty record for an index out of range.
    std::shared_ptr<message_list_data> get_message_list_data_at_index(int index);
    // Re-reads the sources and tells the delegate.
    void reload_data();
    // A change notice (any thread).
    void message_data_change();
    // The chat screen came up for a partner: its row shows no unread count from now on.
    void message_remove_unread(const fnd::Notification& notification);
    // Asks the contact refresher for the names and pictures of the queued ids.
    void down_load_info();
    // A last-message row's summary ("[语音]", "[图片]" or the text with its faces) and its age.
    static std::string summary_of(const nlohmann::json& talk);
    static std::string age_of(const nlohmann::json& talk);
    // Records that the user opened the conversation.
    void post_state_with_send_receive(const std::string& ownId, const std::string& partnerId);

    void setData_delegate(std::weak_ptr<message_group_data_change_delegate> d) {
        delegate_ = std::move(d);
    }
    const std::string& _send_id() const { return ownId_; }
    // Reloads run so far (tests and the bench).
    int reloads() const { return reloads_; }
    bool _is_reload() const { return isReload_.load(); }

  private:
    void loadSources();
    void observe();
    void listNoticed(const fnd::Notification& notification);
    void scheduleRefresh();
    void runRefresh();
    void tellDelegate();

    std::string ownId_;
    nlohmann::json talkInfo_ = nlohmann::json::array();
    std::map<std::string, int> unread_;
    nlohmann::json peerInfo_ = nlohmann::json::object();
    nlohmann::json waiting_ = nlohmann::json::object();
    std::vector<std::string> downLoadInfo_;
    std::weak_ptr<message_group_data_change_delegate> delegate_;
    bool isDowning_ = false;
    std::atomic<bool> isReload_{false};
    std::atomic<int> count_{0};
    int reloads_ = 0;
};

}  // namespace zorvan
