#include "service/chat/incoming_chat_message.h"

#include <zlib.h>

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "fnd/date.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "service/chat/chet_info_db.h"
#include "service/chat/incoming_chat_batch.h"

namespace zorvan::incoming_chat_message {

namespace {

std::optional<std::string> incomingField(const nlohmann::json& message, const char* key) {
    auto found = message.find(key);
    if (found == message.end() || found->is_null()) return std::nullopt;
    return fnd::json::textValue(*found);
}

std::string incomingText(const nlohmann::json& message, const char* key) {
    return incomingField(message, key).value_or("");
}

std::uint32_t incomingBigEndian(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
           std::uint32_t(bytes[2]) << 8 | std::uint32_t(bytes[3]);
}

}  // namespace

read_message read(const nlohmann::json* message) {
    read_message out;
    if (!message || !message->is_object()) return out;
    const nlohmann::json& m = *message;
    const std::string content = incomingText(m, "content");
    if (content == "forceOffline" && incomingText(m, "from") == "chatServer") {
        out.what = read_message::kind::force_offline;
        return out;
    }
    const std::string to = incomingText(m, "to_user_id");
    const std::string from = incomingText(m, "send_user_id");
    if (to.empty() || from.empty() || to == from) return out;
    out.what = read_message::kind::chat;

    chet_received_message& received = out.received;
    received.own_id = to;
    received.partner_id = from;
    // Without an id the message cannot be told from another; it is stored every time.
    if (!incomingText(m, "notice_id").empty())
        received.notice_id = fnd::json::intValue(m, "notice_id");

    std::string key;
    if (incomingField(m, "send_time"))
        // The device's local time, as own messages are keyed, so both sort together.
        key = fnd::date::format(double(fnd::json::intValue(m, "send_time")));
    else
        key = fnd::date::nowText();
    const std::string media = incomingText(m, "media_type");
    const std::string type = media == "notify" ? "notify" : media == "card" ? "card" : "normal";
    const bool isMe = incomingText(m, "is_me") == "1";

    chet_message_row& stored = received.row;
    stored.send_id = isMe ? to : from;  // the user's own id shown as the sender
    stored.rec_id = isMe ? from : to;
    stored.content = content;
    stored.send_time = key;
    stored.type = type;
    stored.url = incomingText(m, "link_url");
    stored.wifi_url = incomingText(m, "wifi_url");
    stored.card_style = incomingText(m, "card_style");
    stored.card_title = incomingText(m, "card_title");
    stored.card_text1 = incomingText(m, "card_text1");
    stored.card_text2 = incomingText(m, "card_text2");
    stored.is_me.assign(1, isMe ? '1' : '0');  // a char, not a pointer: GCC 12 warns falsely
    out.row = {
        {"text", content},
        {"send_id", stored.send_id},
        {"rec_id", stored.rec_id},
        {"card_style", stored.card_style},
        {"card_text1", stored.card_text1},
        {"card_text2", stored.card_text2},
        {"card_title", stored.card_title},
        {"url", stored.url},
        {"wifi_url", stored.wifi_url},
        {"date", key},
        {"type", type},
    };
    if (auto file = incomingField(m, "file_url")) {
        if (media == "photo") {
            stored.big_url = *file;
            stored.pic = incomingText(m, "file_small_url");
        } else if (media == "sound") {
            stored.mp3 = *file;
        }
        out.row["pic"] = stored.big_url;
        out.row["small_pic"] = stored.pic;
        out.row["mp3"] = stored.mp3;
    }
    received.last_content = stored.card_style.empty() ? content : "[订单信息]";
    return out;
}

std::optional<nlohmann::json> parse_payload(std::string_view text) {
    auto message = fnd::json::parseBounded(text, text.size(), kMaxPayloadDepth);
    if (!message || !message->is_object()) return std::nullopt;
    return message;
}

void finish(read_message& message, int messageId, const chet_info_db::store_outcome& outcome,
            const ack_queue& queueAck) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    if (message.what == read_message::kind::force_offline) {
        center.postValue(kForceOfflineNotification, {{"off-line", true}});
        return;
    }
    if (message.what != read_message::kind::chat) return;
    if (outcome.result == chet_info_db::store_result::failed) return;
    const std::string& to = message.received.own_id;
    if (messageId != 0 && queueAck) queueAck(messageId, "kitrel/" + to);
    if (outcome.result == chet_info_db::store_result::duplicate) return;
    if (outcome.newPartner)
        center.postValue(chet_info_db::kNewPartnerNotification,
                         nlohmann::json::array({message.received.partner_id, to}));
    center.post(kNewCardNotification);
    center.postValue(kMessageNotification, std::move(message.row));
}

void handle_message(const nlohmann::json* message, int messageId, const ack_queue& queueAck) {
    incoming_chat_batch batch;
    batch.add(message, messageId);
    batch.flush(queueAck);
}

void handle_payload(const std::uint8_t* payload, std::size_t length, int messageId,
                    const ack_queue& queueAck) {
    incoming_chat_batch batch;
    batch.add_payload(payload, length, messageId);
    batch.flush(queueAck);
}

void handle_offline_batch(const std::uint8_t* payload, std::size_t length,
                          const ack_queue& queueAck) {
    incoming_chat_batch batch;
    batch.add_offline_batch(payload, length);
    batch.flush(queueAck);
}

void read_offline_batch(const std::uint8_t* payload, std::size_t length,
                        const std::function<void(const nlohmann::json*, int)>& record) {
    if (!payload || length < 5) return;
    // Below 1 as a signed number means no records. The count only bounds the loop: nothing is
    // sized by it, and the payload's end stops a count that claims too much.
    const auto count = std::int32_t(incomingBigEndian(payload + 1));
    std::size_t offset = 5;
    std::array<Bytef, kMaxBatchText> text;
    for (std::int32_t index = 0; index < count; ++index) {
        if (length - offset < 8) {
            fnd::log::warn("offline batch: record %d of %d passes the payload", index, count);
            return;
        }
        const auto messageId = int(incomingBigEndian(payload + offset));
        const std::uint32_t size = incomingBigEndian(payload + offset + 4);
        offset += 8;
        if (size > length - offset) {
            fnd::log::warn("offline batch: record %d of %d passes the payload", index, count);
            return;
        }
        const std::uint8_t* data = payload + offset;
        offset += size;
        uLongf produced = text.size();
        if (uncompress(text.data(), &produced, data, size) != Z_OK) {
            // The record is framed, so the next one can still be read; this one is not
            // acknowledged and comes again.
            fnd::log::warn("offline batch: record %d does not inflate into %d bytes", index,
                           int(text.size()));
            continue;
        }
        std::string_view json(reinterpret_cast<const char*>(text.data()), produced);
        json = json.substr(0, json.find('\0'));
        auto message = parse_payload(json);
        record(message ? &*message : nullptr, messageId);
    }
}

}  // namespace zorvan::incoming_chat_message
