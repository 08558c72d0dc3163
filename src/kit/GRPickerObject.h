#pragma once

#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// A value of the picker sheet: the first column's text and, for a two-column picker, the
// second column's text (nullopt for one column).
class GRPickerObject : public fnd::Object {
  public:
    const std::string& keyComponentStr() const { return keyComponentStr_; }
    void setKeyComponentStr(std::string value) { keyComponentStr_ = std::move(value); }
    const std::optional<std::string>& valueComponentStr() const { return valueComponentStr_; }
    void setValueComponentStr(std::optional<std::string> value) {
        valueComponentStr_ = std::move(value);
    }

  private:
    std::string keyComponentStr_;
    std::optional<std::string> valueComponentStr_;
};

}  // namespace zorvan
