#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The style and price block of a card.
class StylePriceObject : public fnd::Object {
  public:
    const std::optional<std::string>& key1() const { return key1_; }
    void setKey1(std::optional<std::string> value) { key1_ = std::move(value); }
    const std::optional<std::string>& value1() const { return value1_; }
    void setValue1(std::optional<std::string> value) { value1_ = std::move(value); }
    const std::optional<std::string>& key2() const { return key2_; }
    void setKey2(std::optional<std::string> value) { key2_ = std::move(value); }
    const std::optional<std::string>& value2() const { return value2_; }
    void setValue2(std::optional<std::string> value) { value2_ = std::move(value); }
    const std::optional<std::string>& moreTitleStr() const { return moreTitleStr_; }
    void setMoreTitleStr(std::optional<std::string> value) { moreTitleStr_ = std::move(value); }
    const std::optional<std::string>& moreUrlStr() const { return moreUrlStr_; }
    void setMoreUrlStr(std::optional<std::string> value) { moreUrlStr_ = std::move(value); }
    // Not sent with the card.
    const std::optional<std::string>& moreWifiUrlStr() const { return moreWifiUrlStr_; }
    void setMoreWifiUrlStr(std::optional<std::string> value) { moreWifiUrlStr_ = std::move(value); }
    // A new record filled from its object of the card answer; a missing or null member
    // leaves its text unset. Anything but an object gives an empty record.
    static std::shared_ptr<StylePriceObject> fromAnswer(const nlohmann::json& object);

  private:
    std::optional<std::string> key1_;
    std::optional<std::string> value1_;
    std::optional<std::string> key2_;
    std::optional<std::string> value2_;
    std::optional<std::string> moreTitleStr_;
    std::optional<std::string> moreUrlStr_;
    std::optional<std::string> moreWifiUrlStr_;
};

}  // namespace zorvan
