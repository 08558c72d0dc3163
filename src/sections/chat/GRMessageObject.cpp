/*
 * Turns one chat database row into a GRMessageObject by copying its text fields.
 */
#include "sections/chat/GRMessageObject.h"

#include "fnd/json.h"
#include "fnd/str.h"

namespace zorvan {

std::shared_ptr<GRMessageObject> GRMessageObject::fromRow(const nlohmann::json& row,
                                                          const std::string& ownId) {
    using fnd::json::text;
    auto o = fnd::make<GRMessageObject>();
    o->sendUserId = text(row, "send_id");
    o->receiveUserId = text(row, "rec_id");
    o->content = text(row, "content");
    o->pictureUrl = text(row, "pic");
    o->smallPicUrl = text(row, "small_pic");
    o->mp3Url = text(row, "mp3");
    o->time = text(row, "time");
    o->downloadState = static_cast<int>(fnd::json::intValue(row, "state"));
    o->msgType = text(row, "type");
    o->gprsUrl = text(row, "url");
    o->wifiUrl = text(row, "wifi_url");
    // An empty own id never matches, so a row with an empty sender is not counted as the user's
    // own.
    o->isMeSend = !ownId.empty() && o->sendUserId == ownId;
    // The style arrives as text and is converted to an integer.
    o->cardStyle = fnd::str::intValue(text(row, "card_style"));
    o->cardTopText = text(row, "card_text1");
    o->cardMoneyText = text(row, "card_text2");
    o->cardTitle = text(row, "card_title");
    return o;
}

}  // namespace zorvan
