#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/ConditionObject.h"
#include "service/CreditObject.h"
#include "service/DateFriendsObject.h"
#include "service/FigureObject.h"
#include "service/PicturesShowObject.h"
#include "service/RequestSetFollowObject.h"
#include "service/ShareInfoObject.h"
#include "service/StylePriceObject.h"
#include "service/UserInfoObject.h"

namespace zorvan {

// The card of a model or photographer as the service answers it: one record per block, and the
// permissions to book and to chat. Every block is present even when the answer lacks it.
class GRModelCardRequestObject : public fnd::Object {
  public:
    using Pictures = std::vector<std::shared_ptr<PicturesShowObject>>;

    const std::optional<std::string>& mid() const { return mid_; }
    void setMid(std::optional<std::string> value) { mid_ = std::move(value); }
    // A model card when "mid" is missing or names the model module, else a photographer card.
    bool isModelCard() const { return isModelCard_; }
    void setIsModelCard(bool value) { isModelCard_ = value; }
    const std::optional<std::string>& nickNameStr() const { return nickNameStr_; }
    void setNickNameStr(std::optional<std::string> value) { nickNameStr_ = std::move(value); }
    const std::shared_ptr<FigureObject>& figureObj() const { return figureObj_; }
    void setFigureObj(std::shared_ptr<FigureObject> value) { figureObj_ = std::move(value); }
    const std::shared_ptr<DateFriendsObject>& dateFriendsObj() const { return dateFriendsObj_; }
    void setDateFriendsObj(std::shared_ptr<DateFriendsObject> value) {
        dateFriendsObj_ = std::move(value);
    }
    const Pictures& picShowObjArray() const { return picShowObjArray_; }
    Pictures& picShowObjArray() { return picShowObjArray_; }
    void setPicShowObjArray(Pictures value) { picShowObjArray_ = std::move(value); }
    const std::shared_ptr<CreditObject>& creditObj() const { return creditObj_; }
    void setCreditObj(std::shared_ptr<CreditObject> value) { creditObj_ = std::move(value); }
    const std::shared_ptr<StylePriceObject>& stylePriceObj() const { return stylePriceObj_; }
    void setStylePriceObj(std::shared_ptr<StylePriceObject> value) {
        stylePriceObj_ = std::move(value);
    }
    const std::shared_ptr<ConditionObject>& conditionObj() const { return conditionObj_; }
    void setConditionObj(std::shared_ptr<ConditionObject> value) {
        conditionObj_ = std::move(value);
    }
    const std::shared_ptr<UserInfoObject>& userInfoObj() const { return userInfoObj_; }
    void setUserInfoObj(std::shared_ptr<UserInfoObject> value) { userInfoObj_ = std::move(value); }
    const std::optional<std::string>& tipsStr() const { return tipsStr_; }
    void setTipsStr(std::optional<std::string> value) { tipsStr_ = std::move(value); }
    bool isShowTips() const { return isShowTips_; }
    void setIsShowTips(bool value) { isShowTips_ = value; }
    // Not filled from the card answer; stays null.
    const std::shared_ptr<RequestSetFollowObject>& reqSetFollowObj() const {
        return reqSetFollowObj_;
    }
    void setReqSetFollowObj(std::shared_ptr<RequestSetFollowObject> value) {
        reqSetFollowObj_ = std::move(value);
    }
    const std::shared_ptr<ShareInfoObject>& shareInfoObj() const { return shareInfoObj_; }
    void setShareInfoObj(std::shared_ptr<ShareInfoObject> value) {
        shareInfoObj_ = std::move(value);
    }
    // Whether the signed-in user may book a shoot with this person, and the tip when not.
    bool isPermisKitrel() const { return isPermisKitrel_; }
    void setIsPermisKitrel(bool value) { isPermisKitrel_ = value; }
    const std::optional<std::string>& permisKitrelTip() const { return permisKitrelTip_; }
    void setPermisKitrelTip(std::optional<std::string> value) {
        permisKitrelTip_ = std::move(value);
    }
    // The booking page and its Wi-Fi twin.
    const std::optional<std::string>& kitrelTapUrl() const { return kitrelTapUrl_; }
    void setKitrelTapUrl(std::optional<std::string> value) { kitrelTapUrl_ = std::move(value); }
    const std::optional<std::string>& kitrelTapWifiUrl() const { return kitrelTapWifiUrl_; }
    void setKitrelTapWifiUrl(std::optional<std::string> value) {
        kitrelTapWifiUrl_ = std::move(value);
    }
    // Whether the signed-in user may chat with this person, and the page shown when chatting
    // needs authorisation.
    bool isPermisChat() const { return isPermisChat_; }
    void setIsPermisChat(bool value) { isPermisChat_ = value; }
    const std::optional<std::string>& chatAuthUrl() const { return chatAuthUrl_; }
    void setChatAuthUrl(std::optional<std::string> value) { chatAuthUrl_ = std::move(value); }

    // The card built from the answer's "data" object; anything but an object gives a card
    // with empty blocks.
    static std::shared_ptr<GRModelCardRequestObject> fromAnswer(const nlohmann::json& data);

  private:
    std::optional<std::string> mid_;
    bool isModelCard_ = false;
    std::optional<std::string> nickNameStr_;
    std::shared_ptr<FigureObject> figureObj_;
    std::shared_ptr<DateFriendsObject> dateFriendsObj_;
    Pictures picShowObjArray_;
    std::shared_ptr<CreditObject> creditObj_;
    std::shared_ptr<StylePriceObject> stylePriceObj_;
    std::shared_ptr<ConditionObject> conditionObj_;
    std::shared_ptr<UserInfoObject> userInfoObj_;
    std::optional<std::string> tipsStr_;
    bool isShowTips_ = false;
    std::shared_ptr<RequestSetFollowObject> reqSetFollowObj_;
    std::shared_ptr<ShareInfoObject> shareInfoObj_;
    bool isPermisKitrel_ = false;
    std::optional<std::string> permisKitrelTip_;
    std::optional<std::string> kitrelTapUrl_;
    std::optional<std::string> kitrelTapWifiUrl_;
    bool isPermisChat_ = false;
    std::optional<std::string> chatAuthUrl_;
};

}  // namespace zorvan
