#pragma once

#include <string>

#include "gfx/image.h"
#include "kit/share/SendMessageObjectBase.h"

namespace zorvan {

// A WeChat message payload: title, description, thumbnail and a video address. The WeChat
// channels build one when WeChat can be used and send nothing with it.
class SendToWeChatObject : public SendMessageObjectBase {
  public:
    std::string messageTitle;
    std::string messageDescription;
    gfx::ImagePtr thumbImage;
    std::string videoUrl;
};

}  // namespace zorvan
