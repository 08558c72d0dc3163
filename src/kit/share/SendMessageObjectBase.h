#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "fnd/object.h"

namespace zorvan {

// One share: the link a receiver opens with its title, text and picture, and the text the
// QR tiles draw. The share commands fill it from a page's parameters.
class SendMessageObjectBase : public fnd::Object {
  public:
    std::string content;
    std::string title;
    std::string tapUrl;
    std::string imagePathUrl;  // downloaded by the channel before sending
    std::string qrUrl;         // drawn as a QR code; the channels do not read it

    // A payload from a share command's page parameters: "content", "title", "url", "pic" (or
    // "img" for the card QR command) and "qrcodeurl"; numbers are read as text, anything else
    // missing is empty.
    static std::shared_ptr<SendMessageObjectBase> fromPageParameters(const nlohmann::json& info);
};

}  // namespace zorvan
