#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The figure block of a card.
class FigureObject : public fnd::Object {
  public:
    // Bust, waist and hip.
    const std::optional<std::string>& bwhSizeStr() const { return bwhSizeStr_; }
    void setBwhSizeStr(std::optional<std::string> value) { bwhSizeStr_ = std::move(value); }
    const std::optional<std::string>& cupSizeStr() const { return cupSizeStr_; }
    void setCupSizeStr(std::optional<std::string> value) { cupSizeStr_ = std::move(value); }
    const std::optional<std::string>& heightStr() const { return heightStr_; }
    void setHeightStr(std::optional<std::string> value) { heightStr_ = std::move(value); }
    const std::optional<std::string>& weightStr() const { return weightStr_; }
    void setWeightStr(std::optional<std::string> value) { weightStr_ = std::move(value); }
    // A new record filled from its object of the card answer; a missing or null member
    // leaves its text unset. Anything but an object gives an empty record.
    static std::shared_ptr<FigureObject> fromAnswer(const nlohmann::json& object);

  private:
    std::optional<std::string> bwhSizeStr_;
    std::optional<std::string> cupSizeStr_;
    std::optional<std::string> heightStr_;
    std::optional<std::string> weightStr_;
};

}  // namespace zorvan
