/*
 * Holds whether saving a card succeeded and the message that came with it.
 */
#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// The outcome of saving one's card.
class PostEditorRespObject : public fnd::Object {
  public:
    bool isSuccess() const { return isSuccess_; }
    void setIsSuccess(bool value) { isSuccess_ = value; }
    const std::string& message() const { return message_; }
    void setMessage(std::string value) { message_ = std::move(value); }

  private:
    // False until set, so a response that is never filled reads as a failure.
    bool isSuccess_ = false;
    std::string message_;
};

}  // namespace zorvan
