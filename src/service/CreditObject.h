#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The score block of a card: the rating, the number of shoots, the attendance rate and
// a remark, each a label with its value.
class CreditObject : public fnd::Object {
  public:
    const std::optional<std::string>& evaluateKey() const { return evaluateKey_; }
    void setEvaluateKey(std::optional<std::string> value) { evaluateKey_ = std::move(value); }
    const std::optional<std::string>& evaluateValue() const { return evaluateValue_; }
    void setEvaluateValue(std::optional<std::string> value) { evaluateValue_ = std::move(value); }
    const std::optional<std::string>& evaluateUnit() const { return evaluateUnit_; }
    void setEvaluateUnit(std::optional<std::string> value) { evaluateUnit_ = std::move(value); }
    const std::optional<std::string>& kitrelNumKey() const { return kitrelNumKey_; }
    void setKitrelNumKey(std::optional<std::string> value) { kitrelNumKey_ = std::move(value); }
    const std::optional<std::string>& kitrelNumValue() const { return kitrelNumValue_; }
    void setKitrelNumValue(std::optional<std::string> value) { kitrelNumValue_ = std::move(value); }
    // Not sent with the card.
    const std::optional<std::string>& tapUrl() const { return tapUrl_; }
    void setTapUrl(std::optional<std::string> value) { tapUrl_ = std::move(value); }
    const std::optional<std::string>& attendanceRateKey() const { return attendanceRateKey_; }
    void setAttendanceRateKey(std::optional<std::string> value) {
        attendanceRateKey_ = std::move(value);
    }
    const std::optional<std::string>& attendanceRateValue() const { return attendanceRateValue_; }
    void setAttendanceRateValue(std::optional<std::string> value) {
        attendanceRateValue_ = std::move(value);
    }
    const std::optional<std::string>& remarkKey() const { return remarkKey_; }
    void setRemarkKey(std::optional<std::string> value) { remarkKey_ = std::move(value); }
    const std::optional<std::string>& remarkValue() const { return remarkValue_; }
    void setRemarkValue(std::optional<std::string> value) { remarkValue_ = std::move(value); }
    // A new record filled from its object of the card answer; a missing or null member
    // leaves its text unset. Anything but an object gives an empty record.
    static std::shared_ptr<CreditObject> fromAnswer(const nlohmann::json& object);

  private:
    std::optional<std::string> evaluateKey_;
    std::optional<std::string> evaluateValue_;
    std::optional<std::string> evaluateUnit_;
    std::optional<std::string> kitrelNumKey_;
    std::optional<std::string> kitrelNumValue_;
    std::optional<std::string> tapUrl_;
    std::optional<std::string> attendanceRateKey_;
    std::optional<std::string> attendanceRateValue_;
    std::optional<std::string> remarkKey_;
    std::optional<std::string> remarkValue_;
};

}  // namespace zorvan
