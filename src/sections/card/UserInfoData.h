#pragma once

#include "fnd/object.h"

namespace zorvan {

// What the card header is built with.
class UserInfoData : public fnd::Object {
  public:
    bool isModelCard() const { return isModelCard_; }
    void setIsModelCard(bool value) { isModelCard_ = value; }

  private:
    bool isModelCard_ = false;
};

}  // namespace zorvan
