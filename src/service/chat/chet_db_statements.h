#pragma once

// Statements of the chat store that the benchmark and the query-plan checks run as they are.
namespace zorvan::chet_db_statements {

// Storing a received message, in one transaction: its id (a known one changes nothing), the
// row, the unread counter (created at 0, then counted) and the conversation's last message.
inline constexpr const char* kInsertReceivedId =
    "insert or ignore into chet_db_new_history(drosk_id, id, name) values(?, ?, ?)";
inline constexpr const char* kInsertMessage =
    "insert into chet_db(send_id, rec_id, content, pic, big_url, mp3, add_time, type, url, "
    "message_state, wifi_url, card_style, card_title, card_text1, card_text2, is_me, "
    "mp3_did_read) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";
inline constexpr const char* kAddUnreadCounter =
    "insert or ignore into chet_num_db(send_id, rec_id, unread_num) values(?, ?, 0)";
inline constexpr const char* kCountUnread =
    "update chet_num_db set unread_num = unread_num + 1 where rec_id = ? and send_id = ?";
inline constexpr const char* kReplaceLastMessage =
    "replace into last_message_table(send_id, rec_id, content, pic, mp3, add_time) values(?, ?, "
    "?, ?, ?, ?)";

// Reads that must never walk the whole message table.
inline constexpr const char* kResetSending =
    "update chet_db set message_state = 1 where message_state = 2";
// The newest messages of a pair (?1, ?2), at most ?3, newest first. Each direction is read
// newest first from its index and stops at the limit, so a long conversation is never read
// whole or sorted; equal keys keep the order in which the messages were stored. The second
// direction leaves out messages to oneself, which the first already gave.
inline constexpr const char* kHistoryWindow =
    "select * from (select id, send_id, rec_id, content, pic, mp3, type, url, big_url, add_time, "
    "message_state, wifi_url, card_style, card_title, card_text1, card_text2, mp3_did_read from "
    "chet_db where send_id = ?1 and rec_id = ?2 order by add_time desc, id desc limit ?3) union "
    "all select * from (select id, send_id, rec_id, content, pic, mp3, type, url, big_url, "
    "add_time, message_state, wifi_url, card_style, card_title, card_text1, card_text2, "
    "mp3_did_read from chet_db where send_id = ?2 and rec_id = ?1 and send_id != rec_id order "
    "by add_time desc, id desc limit ?3) order by add_time desc, id desc limit ?3";
inline constexpr const char* kCardWindow =
    "select * from (select id, send_id, rec_id, content, pic, mp3, type, url, big_url, add_time, "
    "message_state, wifi_url, card_style, card_title, card_text1, card_text2, mp3_did_read from "
    "chet_db where send_id = ?1 and rec_id = ?2 and card_style != '' order by add_time desc, id "
    "desc limit ?3) union all select * from (select id, send_id, rec_id, content, pic, mp3, "
    "type, url, big_url, add_time, message_state, wifi_url, card_style, card_title, card_text1, "
    "card_text2, mp3_did_read from chet_db where send_id = ?2 and rec_id = ?1 and send_id != "
    "rec_id and card_style != '' order by add_time desc, id desc limit ?3) order by add_time "
    "desc, id desc limit ?3";
inline constexpr const char* kUnreadCounts =
    "select send_id, unread_num from chet_num_db where rec_id = ?";

}  // namespace zorvan::chet_db_statements
