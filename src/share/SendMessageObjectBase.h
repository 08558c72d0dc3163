#pragma once

#include <string>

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
};

}  // namespace zorvan
