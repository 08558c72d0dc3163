#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/notification_names.h"
#include "fnd/object.h"

namespace fnd {
struct Notification;
}

namespace zorvan {

class NSBubbleData;

// What the chat screen hears from its model; every call comes on the main thread.
class message_model_data_change_delegate {
  public:
    virtual ~message_model_data_change_delegate() = default;
    enum Kind { kCleared = 0, kIncoming = 1, kOwn = 2, kOlder = 3 };
    // The shown list changed; count is its new size.
    virtual void message_model_new_message_msg_count(int /*kind*/, int /*count*/) {}
    // The unread count of the other conversations.
    virtual void message_new_count(int /*count*/) {}
    // The partner's orders awaiting confirmation.
    virtual void message_new_pj(const nlohmann::json& /*orders*/) {}
};

// The messages of the one conversation a chat screen shows: the newest 15 of the stored
// history, 15 older ones per page, live incoming messages of the pair and the user's own
// messages with their time labels. It records own messages before they are queued and
// changes states by message key within its own conversation only.
//
// The lists belong to the main thread: live rows (posted on the connection thread) and own
// messages added from another thread hop there without making the poster wait.
class message_model : public fnd::Object {
  public:
    static constexpr const char* kClearedNotification = notification_names::kMsgDeleteAllInfo;
    static constexpr const char* kConfirmNotification =
        notification_names::kMsgGetNewWaitForCheckMsg;
    static constexpr int kPageSize = 15;

    ~message_model() override;

    // Clears the pair's unread count, loads the history and starts observing.
    void init_with_rec_send(const std::string& partnerId, const std::string& ownId);
    void setDelegate(std::weak_ptr<message_model_data_change_delegate> delegate);

    void init_data();
    const std::vector<std::shared_ptr<NSBubbleData>>& get_bubble_data() const { return shown_; }
    int get_bubble_count() const { return static_cast<int>(shown_.size()); }
    int get_unread() const;
    // Adds the next 15 older messages at the front.
    void fetch_more();
    // A live incoming chat row (any thread).
    void rec_message(nlohmann::json row);
    void delete_all_info_notify();
    // The time label for a message added now: "" while within the gap of the last label.
    std::string get_now_date();

    // Stores an own message (the given state) and its conversation row, posts the reply
    // statistic when due and returns the send queue item.
    nlohmann::json get_upload_dic_by_img(const std::string& img, const std::string& mp3,
                                         const std::string& text, const std::string& key,
                                         int state);
    // Appends the bubble of an own message (any thread).
    void refresh_table_data_by_img(const std::string& img, const std::string& small,
                                   const std::string& mp3, const std::string& text,
                                   const std::string& key, int state);
    // Sets the state of the bubble and the stored message of that key in this conversation;
    // nullptr when the key is unknown here.
    std::shared_ptr<NSBubbleData> change_state_for_key(int state, const std::string& key);

    // Full pictures of the shown bubbles that can be browsed.
    std::vector<std::string> fetch_img_array() const;
    // The full pictures of those bubbles that can be browsed: a thumbnail address the picture
    // client may still fetch, or a thumbnail stored here.
    static std::vector<std::string> viewable_pictures(
        const std::vector<std::shared_ptr<NSBubbleData>>& bubbles);
    nlohmann::json fetch_confirm_array() const;
    void get_confirm_info();
    bool fetch_disable_by_result_id(const std::string& userId) const;
    static bool fetch_disable_by_result_id_with_array(const std::string& userId,
                                                      const nlohmann::json& list);
    std::string fetch_level_by_id_rec(const std::string& ownId, const std::string& partnerId) const;
    std::string fetch_url_result_id(const std::string& partnerId) const;
    void post_stat();

  private:
    void onMain(std::function<void(message_model&)> task);
    // Observers (any thread).
    void receivedRow(const fnd::Notification& notification);
    void clearedAnywhere();
    void appendIncoming(nlohmann::json row);
    void tell(int kind);
    std::shared_ptr<message_model_data_change_delegate> delegate() const;

    std::string ownId_, partnerId_;
    std::vector<std::shared_ptr<NSBubbleData>> all_;
    std::vector<std::shared_ptr<NSBubbleData>> shown_;
    std::map<std::string, std::shared_ptr<NSBubbleData>> byKey_;
    int page_ = 1;
    bool lock_ = false;
    std::weak_ptr<message_model_data_change_delegate> delegate_;

    // Shared with callers on other threads.
    mutable std::mutex mutex_;
    int unread_ = 0;
    std::optional<double> lastDate_;
    std::string lastRecId_;
    bool postedReply_ = false;
};

}  // namespace zorvan
