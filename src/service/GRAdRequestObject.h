#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/QVStatisticsObjectBase.h"

namespace zorvan {

// One advertisement: its picture address and the link a tap opens.
class GRAdRequestObject : public QVStatisticsObjectBase {
  public:
    const std::string& adImageStr() const { return adImageStr_; }
    void setAdImageStr(std::string value) { adImageStr_ = std::move(value); }
    const std::string& adUrlStr() const { return adUrlStr_; }
    void setAdUrlStr(std::string value) { adUrlStr_ = std::move(value); }

    // Keyed-archive fields: the statistics ids, "ad_image_str" and "ad_url_str".
    nlohmann::json encode() const override;
    static std::shared_ptr<GRAdRequestObject> decode(const nlohmann::json& fields);

  private:
    std::string adImageStr_;
    std::string adUrlStr_;
};

}  // namespace zorvan
