/*
 * Copies the share fields out of page parameters by key; a parameter that isn't an object yields
 * an empty payload, never null.
 */
#include "kit/share/SendMessageObjectBase.h"

#include <nlohmann/json.hpp>

#include "fnd/json.h"

namespace zorvan {

std::shared_ptr<SendMessageObjectBase> SendMessageObjectBase::fromPageParameters(
    const nlohmann::json& info) {
    auto message = fnd::make<SendMessageObjectBase>();
    if (!info.is_object()) return message;
    message->content = fnd::json::text(info, "content");
    message->title = fnd::json::text(info, "title");
    message->tapUrl = fnd::json::text(info, "url");
    message->imagePathUrl = fnd::json::text(info, "pic");
    // "img" is read only when "pic" is missing or empty.
    if (message->imagePathUrl.empty()) message->imagePathUrl = fnd::json::text(info, "img");
    message->qrUrl = fnd::json::text(info, "qrcodeurl");
    return message;
}

}  // namespace zorvan
