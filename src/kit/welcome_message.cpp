/*
 * Builds the service assistant's welcome and writes it into the chat database for a user who has
 * no conversation yet; deliver_if_first checks first, then stores the row, the unread count and
 * the last message before the alert sound.
 */
#include "kit/welcome_message.h"

#include "kit/general_fun.h"
#include "service/chat/chet_db_connection.h"

namespace zorvan {

const std::string& welcome_message::text() {
    static const std::string value =
        "欢迎来到模特邀约第一移动平台“Zorvan”！\r"
        "在“Zorvan”，模特与摄影师直接相约拍摄，请遵守以下约定：\r"
        "1. 请保证您的个人信息真实有效；\r"
        "2. “Zorvan”只在线上交易双方的时间，约定达成后双方须守约履行；\r"
        "3. 请合法使用私聊功能，勿发布违法信息；\r"
        "4. 拍摄中遇到问题，请拨打“Zorvan”客服电话。";
    return value;
}

chet_message_row welcome_message::row(const std::string& userId, const std::string& sendTime) {
    chet_message_row r;
    r.send_id = kSenderId;
    r.rec_id = userId;
    r.content = text();
    r.send_time = sendTime;
    r.type = "normal";
    r.state = 0;
    r.is_me = "0";
    return r;
}

bool welcome_message::has_conversation(const std::string& userId) {
    // One row is enough: a user may have thousands of conversations.
    auto db = chet_db_connection::acquire();
    // Without a database connection it reports no conversation.
    if (!db) return false;
    // Both ?1 bind the user id: a row received by the user from someone other than themself.
    chet_db_query query(*db,
                        "select 1 from last_message_table where rec_id = ?1 and send_id != ?1 "
                        "limit 1",
                        {userId});
    return query.next();
}

bool welcome_message::deliver_if_first(const std::string& userId) {
    if (has_conversation(userId)) return false;
    // The row and the last message carry the same text, stamped with the current system time.
    chet_info_db::insert_chet_db_all_info(row(userId, general_fun::get_sys_date_time()));
    chet_info_db::update_chat_list_num_with_send_id_with_rec_id_with_type(kSenderId, userId, 1);
    chet_info_db::replace_last_message_table_rec_id_pic_content_mp3(kSenderId, userId, "", text(),
                                                                    "");
    general_fun::play_sys_sound();
    return true;
}

}  // namespace zorvan
