#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/notification_names.h"
#include "fnd/object.h"

namespace zorvan {

class GRUserObject;
class GRGroupDataObject;
class chet_db_connection;

// One chat message as stored in the message table.
struct chet_message_row {
    std::string send_id;
    std::string rec_id;
    std::string pic;  // small picture
    std::string content;
    std::string mp3;
    std::string send_time;  // the message key, "yyyy-MM-dd HH:mm:ss"
    std::string type = "normal";
    std::string url;
    std::string big_url;
    int state = 0;
    std::string wifi_url;
    std::string card_style;
    std::string card_title;
    std::string card_text1;
    std::string card_text2;
    std::string is_me = "0";
};

// A received message with what goes with it: the receiving user (the owner of the received id,
// the unread counter and the last-message row) and the partner.
struct chet_received_message {
    chet_message_row row;
    std::string own_id;
    std::string partner_id;
    // The service's id of the message; without one there is no duplicate test.
    std::optional<std::int64_t> notice_id;
    // The conversation's last-message text ("[订单信息]" for a card).
    std::string last_content;
};

// The chat store: the SQLite file "drosk_image_database1188.db" in Documents, shared by every
// user who signs in on the device. Class methods only; any thread may call any operation.
// Connections are pooled and statements prepared once per connection; every value is bound.
// When the file cannot be opened an operation does nothing and gives its empty result.
class chet_info_db : public fnd::Object {
  public:
    static constexpr const char* kFileName = "drosk_image_database1188.db";
    static constexpr const char* kNewPartnerNotification =
        notification_names::kApplicationGetNewIconInformation;

    static std::string dataFilePath();
    // Closes the pooled connections (the next operation opens the file again).
    static void close_connections();
    // How long an operation waits for a lock held by another connection (5 s by default).
    static void set_busy_timeout(int milliseconds);

    // Set-up, once per start: creates what is missing, adds newer columns to older files and
    // turns messages left sending (2) into failed ones (1). False when the file cannot be opened.
    static bool create_chet_db();
    // The same on a connection already open (a new file after a damaged one was set aside).
    static void set_up(chet_db_connection& db);
    static bool create_chet_info_db_id(const void* object) { return object != nullptr; }

    // Messages. A received message (state 0, voice unplayed) or the welcome message.
    static bool insert_chet_db_all_info(const chet_message_row& row);
    // An own message: the first eleven values only; its voice counts as played.
    static bool insert_chet_db_info(const chet_message_row& row);
    // By message key alone: every message with that key, of any conversation.
    static bool update_message_state_with_send_time_with_state(const std::string& key, int state);
    static bool update_mp3_read_state_for_key(const std::string& key);
    // The same narrowed to the conversation of the two users (either direction).
    static bool update_message_state_in_pair(const std::string& key, int state,
                                             const std::string& ownId,
                                             const std::string& partnerId);
    static bool update_mp3_read_state_in_pair(const std::string& key, const std::string& ownId,
                                              const std::string& partnerId);
    // Clears a conversation: its messages, the own last-message row and the own unread row.
    static void delete_message_with_send_id_with_rec_id(const std::string& ownId,
                                                        const std::string& partnerId);

    // A received message stored whole or not at all: its id, row, unread counter and last
    // message in one transaction. A known id changes nothing.
    enum class store_result { stored, duplicate, failed };
    struct store_outcome {
        store_result result = store_result::failed;
        bool newPartner = false;  // the unread counter was created
    };
    static store_outcome store_received_message(const chet_received_message& message);
    // Several received messages in one transaction (one commit for all), each stored whole or
    // not at all as above; outcomes in the order given. A failed commit stores none of them.
    static std::vector<store_outcome> store_received_messages(
        std::span<const chet_received_message> messages);

    // Windows. {"info": rows oldest first, "key": row ids newest first, "newest_date",
    // "newest_rec_id"} over the 100 newest messages of the pair; rows carry "time" where a
    // time label is shown.
    static nlohmann::json chet_db_info_with_send_id_rec_id_with_date(const std::string& a,
                                                                     const std::string& b);
    // The same over the pair's cards, without "mp3_read" and "newest_rec_id".
    static nlohmann::json cardRecordsWithMyUserId_toUserId_date(const std::string& ownId,
                                                                const std::string& partnerId);
    // The pair's transcript for a report: up to 50 lines, newest first.
    static std::vector<std::string> chet_db_info_with_send_id_rec_id(const std::string& a,
                                                                     const std::string& b);
    // Pictures and voices (longer than 10 characters) of the user's last 50 messages.
    static std::vector<std::string> chet_db_img_info_with_id(const std::string& userId);

    // Last messages; the partner is send_id and the own user rec_id.
    static bool replace_last_message_table_rec_id_pic_content_mp3(const std::string& partnerId,
                                                                  const std::string& ownId,
                                                                  const std::string& pic,
                                                                  const std::string& content,
                                                                  const std::string& mp3);
    static bool replace_last_message_table_rec_id_pic_content_mp3_with_send_time(
        const std::string& partnerId, const std::string& ownId, const std::string& pic,
        const std::string& content, const std::string& mp3, const std::string& time);
    // The user's conversations, newest first: {"send_id", "rec_id", "pic", "content", "mp3",
    // "time"}.
    static nlohmann::json chet_last_message_table_with_send_id(const std::string& ownId);
    // Partner ids, oldest first, followed by the own id.
    static std::vector<std::string> chet_last_message_table_get_id(const std::string& ownId);
    static nlohmann::json chet_last_message_table_rec_id(const std::string& a,
                                                         const std::string& b);

    // Unread counters. Partner id -> count over the conversations the user received.
    static std::map<std::string, int> return_chat_list_with_rec_id(const std::string& recId);
    // Type 0 clears the pair's count in both directions; any other type adds the pair when
    // missing (posting kNewPartnerNotification with [partner, own] when added) and adds 1.
    static void update_chat_list_num_with_send_id_with_rec_id_with_type(const std::string& sendId,
                                                                        const std::string& recId,
                                                                        int type);
    // Partner ids followed by the own id; empty for no id.
    static std::vector<std::string> return_chat_list_info_with_rec_id(
        const std::optional<std::string>& recId);
    // The signed-in user's unread total.
    static int get_unread_by_rec_id();

    // Received-message ids.
    static bool select_history_id_with_drosk_id(std::int64_t noticeId, const std::string& userId);
    static bool insert_history_id_with_drosk_id_text(std::int64_t noticeId,
                                                     const std::string& userId,
                                                     const std::string& text);

    // Voice durations in whole seconds; the first one stored for a file stays. -1 when unknown.
    static bool insert_voice_file_name_time(const std::string& fileName, int seconds);
    static int get_voice_play_time_with_voice_file_name(const std::string& fileName);

    // Friend lists of the signed-in user ("date" or "follow").
    static bool insertFriendListTableWithUserObject_type(const GRUserObject& user,
                                                         const std::string& type);
    static bool replaceDateFriendTableWithUserObject(const GRUserObject& user);
    static bool replaceFollowFriendTableWithUserObject(const GRUserObject& user);
    static bool deleteAllFriendListTableWithType(const std::string& type);
    // The whole list of a type replaced by these users in one transaction: a reader sees the
    // old list or the new one, never a part, and a failure leaves the old list.
    static bool replaceFriendListTableWithUsers_type(
        const std::vector<std::shared_ptr<GRUserObject>>& users, const std::string& type);
    // nullopt when the file cannot be opened.
    static std::optional<std::vector<std::shared_ptr<GRUserObject>>> selectFriendListArrayWithType(
        const std::string& type);
    static bool insertFriendGroupTableWithGroupDataObject(const GRGroupDataObject& group);
    static bool deleteGroupDataTable();
    // nullptr when the file cannot be opened; an empty record when there is no row.
    static std::shared_ptr<GRGroupDataObject> selectGroupDataObject();

    // Helpers. 1 when time A lies before B by the field-wise gap rule, else 0.
    static int get_time_stamp_from_str_with_pre_time_stamp(const std::string& a,
                                                           const std::string& b);
    static std::string sqliteEscape(const std::optional<std::string>& text);
    // Apostrophes become "‘" and double quotation marks "“", as message text is stored.
    static std::string replaceQuotes(const std::string& text);
};

}  // namespace zorvan
