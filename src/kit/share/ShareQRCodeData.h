#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"
#include "kit/share/SendMessageObjectBase.h"

namespace zorvan {

// What the share-my-card page shows: the card's share payload (its qrUrl is drawn as the QR
// code, its tapUrl is the copied link) and the name beside the head picture.
class ShareQRCodeData : public fnd::Object {
  public:
    std::shared_ptr<SendMessageObjectBase> sendMessageObject;
    std::string name;
};

}  // namespace zorvan
