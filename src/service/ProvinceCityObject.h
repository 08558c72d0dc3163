#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"

namespace zorvan {

// The names of a location id: every province, the location's province and its cities, and the
// location's city. A name that no table entry matches stays unset.
class ProvinceCityObject : public fnd::Object {
  public:
    using Texts = std::vector<std::string>;

    const Texts& provinceArr() const { return provinceArr_; }
    Texts& provinceArr() { return provinceArr_; }
    const std::optional<std::string>& provinceStr() const { return provinceStr_; }
    void setProvinceStr(std::optional<std::string> value) { provinceStr_ = std::move(value); }
    const Texts& cityArr() const { return cityArr_; }
    Texts& cityArr() { return cityArr_; }
    const std::optional<std::string>& cityStr() const { return cityStr_; }
    void setCityStr(std::optional<std::string> value) { cityStr_ = std::move(value); }

  private:
    Texts provinceArr_;
    std::optional<std::string> provinceStr_;
    Texts cityArr_;
    std::optional<std::string> cityStr_;
};

}  // namespace zorvan
