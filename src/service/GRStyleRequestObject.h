#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/QVStatisticsObjectBase.h"

namespace zorvan {

// One style tag of the discover page or of the recommended search tags.
class GRStyleRequestObject : public QVStatisticsObjectBase {
  public:
    const std::string& styleNameStr() const { return styleNameStr_; }
    void setStyleNameStr(std::string value) { styleNameStr_ = std::move(value); }
    const std::string& styleIdStr() const { return styleIdStr_; }
    void setStyleIdStr(std::string value) { styleIdStr_ = std::move(value); }
    // The address a tap opens; none for a style without a link.
    const std::optional<std::string>& styleTapUrl() const { return styleTapUrl_; }
    void setStyleTapUrl(std::optional<std::string> value) { styleTapUrl_ = std::move(value); }

    // Keyed-archive fields: the statistics ids, then "styleNameStr", "styleIdStr" and
    // "styleTapUrl" (left out when there is no link).
    nlohmann::json encode() const override;
    static std::shared_ptr<GRStyleRequestObject> decode(const nlohmann::json& fields);

  private:
    std::string styleNameStr_;
    std::string styleIdStr_;
    std::optional<std::string> styleTapUrl_;
};

}  // namespace zorvan
