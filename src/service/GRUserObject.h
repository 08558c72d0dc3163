#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/QVStatisticsObjectBase.h"

namespace zorvan {

// One user in a list: filled by the service's list answers, by the chat database and by the
// chat screens, shown by the lists and cards, and kept in keyed archives between runs.
class GRUserObject : public QVStatisticsObjectBase {
  public:
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }
    const std::string& userName() const { return userName_; }
    void setUserName(std::string value) { userName_ = std::move(value); }
    // Address of the head picture.
    const std::string& userHeadImageName() const { return userHeadImageName_; }
    void setUserHeadImageName(std::string value) { userHeadImageName_ = std::move(value); }
    // A number shown with gradeUnitStr; archived under "charmValueStr".
    const std::string& gradeValueStr() const { return gradeValueStr_; }
    void setGradeValueStr(std::string value) { gradeValueStr_ = std::move(value); }
    const std::string& gradeUnitStr() const { return gradeUnitStr_; }
    void setGradeUnitStr(std::string value) { gradeUnitStr_ = std::move(value); }
    const std::string& styleStr() const { return styleStr_; }
    void setStyleStr(std::string value) { styleStr_ = std::move(value); }
    // The user's page on the mobile network and on Wi-Fi.
    const std::string& gprsUrl() const { return gprsUrl_; }
    void setGprsUrl(std::string value) { gprsUrl_ = std::move(value); }
    const std::string& wifiUrl() const { return wifiUrl_; }
    void setWifiUrl(std::string value) { wifiUrl_ = std::move(value); }
    const std::string& creditStr() const { return creditStr_; }
    void setCreditStr(std::string value) { creditStr_ = std::move(value); }
    const std::string& timeStr() const { return timeStr_; }
    void setTimeStr(std::string value) { timeStr_ = std::move(value); }
    const std::string& priceStr() const { return priceStr_; }
    void setPriceStr(std::string value) { priceStr_ = std::move(value); }
    const std::string& dateNumStr() const { return dateNumStr_; }
    void setDateNumStr(std::string value) { dateNumStr_ = std::move(value); }
    // Model or photographer.
    const std::string& roleStr() const { return roleStr_; }
    void setRoleStr(std::string value) { roleStr_ = std::move(value); }
    const std::string& tipsStr() const { return tipsStr_; }
    void setTipsStr(std::string value) { tipsStr_ = std::move(value); }
    const std::string& tipsRemarkStr() const { return tipsRemarkStr_; }
    void setTipsRemarkStr(std::string value) { tipsRemarkStr_ = std::move(value); }

    // Keyed-archive fields: the statistics ids, then the fifteen texts.
    nlohmann::json encode() const override;
    // nullptr when the fields are not a dictionary.
    static std::shared_ptr<GRUserObject> decode(const nlohmann::json& fields);

  private:
    std::string userId_;
    std::string userName_;
    std::string userHeadImageName_;
    std::string gradeValueStr_;
    std::string gradeUnitStr_;
    std::string styleStr_;
    std::string gprsUrl_;
    std::string wifiUrl_;
    std::string creditStr_;
    std::string timeStr_;
    std::string priceStr_;
    std::string dateNumStr_;
    std::string roleStr_;
    std::string tipsStr_;
    std::string tipsRemarkStr_;
};

}  // namespace zorvan
