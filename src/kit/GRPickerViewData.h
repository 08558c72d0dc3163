#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "kit/GRPickerObject.h"

namespace zorvan {

// The input of the picker sheet: the first column's texts, the second column's texts (empty
// for a one-column picker) and the value selected at first (may be null).
class GRPickerViewData : public fnd::Object {
  public:
    std::vector<std::string>& keyComponentsArr() { return keyComponentsArr_; }
    const std::vector<std::string>& keyComponentsArr() const { return keyComponentsArr_; }
    void setKeyComponentsArr(std::vector<std::string> value) {
        keyComponentsArr_ = std::move(value);
    }
    std::vector<std::string>& valueComponentsArr() { return valueComponentsArr_; }
    const std::vector<std::string>& valueComponentsArr() const { return valueComponentsArr_; }
    void setValueComponentsArr(std::vector<std::string> value) {
        valueComponentsArr_ = std::move(value);
    }
    const std::shared_ptr<GRPickerObject>& defaultObj() const { return defaultObj_; }
    void setDefaultObj(std::shared_ptr<GRPickerObject> value) { defaultObj_ = std::move(value); }

  private:
    std::vector<std::string> keyComponentsArr_;
    std::vector<std::string> valueComponentsArr_;
    std::shared_ptr<GRPickerObject> defaultObj_;
};

}  // namespace zorvan
