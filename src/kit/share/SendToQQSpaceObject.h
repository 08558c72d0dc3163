#pragma once

#include <cstdint>
#include <string>

#include "kit/share/SendMessageObjectBase.h"

namespace zorvan {

// The payload of the QQ space test sender: a text used as the news title and description, and
// a picture address used as its link and preview.
class SendToQQSpaceObject : public SendMessageObjectBase {
  public:
    std::string shareText;
    std::string shareImagePath;
    std::int32_t shareImageWidth = 0;
    std::int32_t shareImageHeight = 0;
};

}  // namespace zorvan
