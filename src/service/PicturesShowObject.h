#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// One picture of a card.
class PicturesShowObject : public fnd::Object {
  public:
    const std::optional<std::string>& textStr() const { return textStr_; }
    void setTextStr(std::optional<std::string> value) { textStr_ = std::move(value); }
    const std::optional<std::string>& smallImageUrl() const { return smallImageUrl_; }
    void setSmallImageUrl(std::optional<std::string> value) { smallImageUrl_ = std::move(value); }
    const std::optional<std::string>& bigImageUrl() const { return bigImageUrl_; }
    void setBigImageUrl(std::optional<std::string> value) { bigImageUrl_ = std::move(value); }
    // A new record filled from its object of the card answer; a missing or null member
    // leaves its text unset. Anything but an object gives an empty record.
    static std::shared_ptr<PicturesShowObject> fromAnswer(const nlohmann::json& object);

  private:
    std::optional<std::string> textStr_;
    std::optional<std::string> smallImageUrl_;
    std::optional<std::string> bigImageUrl_;
};

}  // namespace zorvan
