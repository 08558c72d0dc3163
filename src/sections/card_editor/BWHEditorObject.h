#pragma once

#include <string>

#include "fnd/object.h"

namespace zorvan {

// Bust, waist and hip in centimetres as decimal text: the measurements sheet's input and
// result.
class BWHEditorObject : public fnd::Object {
  public:
    const std::string& chestStr() const { return chestStr_; }
    void setChestStr(std::string value) { chestStr_ = std::move(value); }
    const std::string& waistStr() const { return waistStr_; }
    void setWaistStr(std::string value) { waistStr_ = std::move(value); }
    const std::string& hipStr() const { return hipStr_; }
    void setHipStr(std::string value) { hipStr_ = std::move(value); }

  private:
    std::string chestStr_;
    std::string waistStr_;
    std::string hipStr_;
};

}  // namespace zorvan
