#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The outcome of following a user.
class RequestSetFollowObject : public fnd::Object {
  public:
    // The "result" member of the follow answer's data.
    const std::optional<std::string>& responseSetFollowStr() const { return responseSetFollowStr_; }
    void setResponseSetFollowStr(std::optional<std::string> value) {
        responseSetFollowStr_ = std::move(value);
    }
    // A new record filled from its object of the card answer; a missing or null member
    // leaves its text unset. Anything but an object gives an empty record.
    static std::shared_ptr<RequestSetFollowObject> fromAnswer(const nlohmann::json& object);

  private:
    std::optional<std::string> responseSetFollowStr_;
};

}  // namespace zorvan
