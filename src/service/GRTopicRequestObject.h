/*
 * Declares a discover topic that carries a cover picture and two page addresses, one for the
 * mobile network and one for Wi-Fi. It inherits the statistics ids from QVStatisticsObjectBase.
 * encode and decode store the three texts under their field names next to those ids.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/QVStatisticsObjectBase.h"

namespace zorvan {

// One topic of the discover page: its cover picture and its page on each network.
class GRTopicRequestObject : public QVStatisticsObjectBase {
  public:
    const std::string& topicImageStr() const { return topicImageStr_; }
    void setTopicImageStr(std::string value) { topicImageStr_ = std::move(value); }
    // The page address used on the mobile network; wifiUrlStr holds the one used on Wi-Fi.
    const std::string& gprsUrlStr() const { return gprsUrlStr_; }
    void setGprsUrlStr(std::string value) { gprsUrlStr_ = std::move(value); }
    const std::string& wifiUrlStr() const { return wifiUrlStr_; }
    void setWifiUrlStr(std::string value) { wifiUrlStr_ = std::move(value); }

    // Overrides the base encode so that the topic texts are added to the statistics fields.
    nlohmann::json encode() const override;
    static std::shared_ptr<GRTopicRequestObject> decode(const nlohmann::json& fields);

  private:
    std::string topicImageStr_;
    std::string gprsUrlStr_;
    std::string wifiUrlStr_;
};

}  // namespace zorvan
