/*
 * Turns one message dictionary into a bubble record, reading each field by its key through the
 * fnd::json helpers.
 */
#include "sections/chat/BuildDataDirector.h"

#include "fnd/json.h"
#include "sections/chat/NSBubbleData.h"

namespace zorvan {

std::shared_ptr<NSBubbleData> BuildDataDirector::create_data_from_dic(const nlohmann::json& dic,
                                                                      const std::string& ownId) {
    auto text = [&](const char* key) { return fnd::json::text(dic, key); };
    std::optional<std::string> date;
    // The date stays empty unless "time" exists and is not null. The contains check must come
    // first, because indexing a const json with a missing key is undefined.
    if (dic.is_object() && dic.contains("time") && !dic["time"].is_null()) date = text("time");
    // The side is 0 when the sender id equals ownId and 1 otherwise.
    return NSBubbleData::dataWithText(
        text("content"), text("small_pic"), text("pic"), text("mp3"), date,
        text("send_id") == ownId ? 0 : 1, static_cast<int>(fnd::json::intValue(dic, "state")),
        text("type"), text("url"), text("dif_key"), text("wifi_url"),
        static_cast<int>(fnd::json::intValue(dic, "mp3_read")), text("card_style"),
        text("card_title"), text("card_text1"), text("card_text2"));
}

}  // namespace zorvan
