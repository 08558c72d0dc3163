#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// Which pages of the home section to show for a city.
class GRHomePageRequestObject : public fnd::Object {
  public:
    bool isShowFoundPage() const { return isShowFoundPage_; }
    void setIsShowFoundPage(bool value) { isShowFoundPage_ = value; }
    bool isShowHotPage() const { return isShowHotPage_; }
    void setIsShowHotPage(bool value) { isShowHotPage_ = value; }
    const std::string& locationIdStr() const { return locationIdStr_; }
    void setLocationIdStr(std::string value) { locationIdStr_ = std::move(value); }

    // Keyed-archive fields; the switches are archived as booleans and read back NO when
    // their keys are missing.
    nlohmann::json encode() const;
    static std::shared_ptr<GRHomePageRequestObject> decode(const nlohmann::json& fields);

  private:
    bool isShowFoundPage_ = false;
    bool isShowHotPage_ = false;
    std::string locationIdStr_;
};

}  // namespace zorvan
