#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The owner's conditions for a booking.
class ConditionObject : public fnd::Object {
  public:
    const std::optional<std::string>& creditGradeKey() const { return creditGradeKey_; }
    void setCreditGradeKey(std::optional<std::string> value) { creditGradeKey_ = std::move(value); }
    const std::optional<std::string>& creditGradeValue() const { return creditGradeValue_; }
    void setCreditGradeValue(std::optional<std::string> value) {
        creditGradeValue_ = std::move(value);
    }
    const std::optional<std::string>& shootNumKey() const { return shootNumKey_; }
    void setShootNumKey(std::optional<std::string> value) { shootNumKey_ = std::move(value); }
    const std::optional<std::string>& shootNumValue() const { return shootNumValue_; }
    void setShootNumValue(std::optional<std::string> value) { shootNumValue_ = std::move(value); }
    const std::optional<std::string>& remarkKey() const { return remarkKey_; }
    void setRemarkKey(std::optional<std::string> value) { remarkKey_ = std::move(value); }
    const std::optional<std::string>& remarkValue() const { return remarkValue_; }
    void setRemarkValue(std::optional<std::string> value) { remarkValue_ = std::move(value); }
    // A new record filled from its object of the card answer; a missing or null member
    // leaves its text unset. Anything but an object gives an empty record.
    static std::shared_ptr<ConditionObject> fromAnswer(const nlohmann::json& object);

  private:
    std::optional<std::string> creditGradeKey_;
    std::optional<std::string> creditGradeValue_;
    std::optional<std::string> shootNumKey_;
    std::optional<std::string> shootNumValue_;
    std::optional<std::string> remarkKey_;
    std::optional<std::string> remarkValue_;
};

}  // namespace zorvan
