#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/CreditRequestObject.h"
#include "service/ProvinceCityObject.h"
#include "service/StylePriceEditorObject.h"

namespace zorvan {

// The editable form of the signed-in user's own card, shared by both card editors and all their
// pages. It is read from the "data" of the editable-card answer and saved as the card save
// parameters; nothing of it is stored on the device.
class ModelCardEditorObject : public fnd::Object {
  public:
    using CreditTexts = std::vector<std::shared_ptr<CreditRequestObject>>;
    using Styles = std::vector<std::shared_ptr<StylePriceEditorObject>>;
    using Texts = std::vector<std::string>;

    // The card owner's user id; carried, never saved.
    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }
    const std::string& nickName() const { return nickName_; }
    void setNickName(std::string value) { nickName_ = std::move(value); }
    // "男" or "女".
    const std::string& sex() const { return sex_; }
    void setSex(std::string value) { sex_ = std::move(value); }
    // Nine characters, the first six being the province id.
    const std::string& locationId() const { return locationId_; }
    void setLocationId(std::string value) { locationId_ = std::move(value); }
    // Centimetres.
    const std::string& height() const { return height_; }
    void setHeight(std::string value) { height_ = std::move(value); }
    // Kilograms.
    const std::string& weight() const { return weight_; }
    void setWeight(std::string value) { weight_ = std::move(value); }
    // Bra band size, "30" to "38".
    const std::string& chestInch() const { return chestInch_; }
    void setChestInch(std::string value) { chestInch_ = std::move(value); }
    // "A" to "E+".
    const std::string& cup() const { return cup_; }
    void setCup(std::string value) { cup_ = std::move(value); }
    // Bust, waist and hip in centimetres.
    const std::string& chest() const { return chest_; }
    void setChest(std::string value) { chest_ = std::move(value); }
    const std::string& waist() const { return waist_; }
    void setWaist(std::string value) { waist_ = std::move(value); }
    const std::string& hip() const { return hip_; }
    void setHip(std::string value) { hip_ = std::move(value); }
    // Most people per shoot, "1" to "10".
    const std::string& dateNum() const { return dateNum_; }
    void setDateNum(std::string value) { dateNum_ = std::move(value); }
    // Saved as "intro".
    const std::string& remark() const { return remark_; }
    void setRemark(std::string value) { remark_ = std::move(value); }
    // The credit grade required of a photographer who books, "1" to "3".
    const std::string& creditReq() const { return creditReq_; }
    void setCreditReq(std::string value) { creditReq_ = std::move(value); }
    // Head picture address.
    const std::string& headImgStr() const { return headImgStr_; }
    void setHeadImgStr(std::string value) { headImgStr_ = std::move(value); }
    const std::string& headImgSize() const { return headImgSize_; }
    void setHeadImgSize(std::string value) { headImgSize_ = std::move(value); }
    // Upload addresses of a new head picture; unset when the service sent none.
    const std::optional<std::string>& postHeadUrl() const { return postHeadUrl_; }
    void setPostHeadUrl(std::optional<std::string> value) { postHeadUrl_ = std::move(value); }
    const std::optional<std::string>& postHeadWifiUrl() const { return postHeadWifiUrl_; }
    void setPostHeadWifiUrl(std::optional<std::string> value) {
        postHeadWifiUrl_ = std::move(value);
    }
    // Cover picture address.
    const std::string& coverImgStr() const { return coverImgStr_; }
    void setCoverImgStr(std::string value) { coverImgStr_ = std::move(value); }
    const std::string& coverImgSize() const { return coverImgSize_; }
    void setCoverImgSize(std::string value) { coverImgSize_ = std::move(value); }
    // Upload addresses of a new cover; unset when the service sent none.
    const std::optional<std::string>& postCoverUrl() const { return postCoverUrl_; }
    void setPostCoverUrl(std::optional<std::string> value) { postCoverUrl_ = std::move(value); }
    const std::optional<std::string>& postCoverWifiUrl() const { return postCoverWifiUrl_; }
    void setPostCoverWifiUrl(std::optional<std::string> value) {
        postCoverWifiUrl_ = std::move(value);
    }
    const std::string& pictureSize() const { return pictureSize_; }
    void setPictureSize(std::string value) { pictureSize_ = std::move(value); }
    // Upload addresses of new works; unset when the service sent none.
    const std::optional<std::string>& postPictureUrl() const { return postPictureUrl_; }
    void setPostPictureUrl(std::optional<std::string> value) { postPictureUrl_ = std::move(value); }
    const std::optional<std::string>& postPictureWifiUrl() const { return postPictureWifiUrl_; }
    void setPostPictureWifiUrl(std::optional<std::string> value) {
        postPictureWifiUrl_ = std::move(value);
    }
    // The number of works the service asks for.
    int pictureNum() const { return pictureNum_; }
    void setPictureNum(int value) { pictureNum_ = value; }

    // The texts of the credit grades, in the service's order.
    const CreditTexts& creditReqTextArr() const { return creditReqTextArr_; }
    CreditTexts& creditReqTextArr() { return creditReqTextArr_; }
    void setCreditReqTextArr(CreditTexts value) { creditReqTextArr_ = std::move(value); }
    const std::shared_ptr<StylePriceEditorObject>& mainStyleObj() const { return mainStyleObj_; }
    void setMainStyleObj(std::shared_ptr<StylePriceEditorObject> value) {
        mainStyleObj_ = std::move(value);
    }
    const Styles& otherStyleArray() const { return otherStyleArray_; }
    Styles& otherStyleArray() { return otherStyleArray_; }
    void setOtherStyleArray(Styles value) { otherStyleArray_ = std::move(value); }
    // The style names a user may choose from.
    const Texts& styleForSelectArray() const { return styleForSelectArray_; }
    Texts& styleForSelectArray() { return styleForSelectArray_; }
    void setStyleForSelectArray(Texts value) { styleForSelectArray_ = std::move(value); }
    // Addresses of the works pictures, newest first.
    const Texts& worksArray() const { return worksArray_; }
    Texts& worksArray() { return worksArray_; }
    void setWorksArray(Texts value) { worksArray_ = std::move(value); }

    // A new record from the answer's "data" object. Never fails: missing members give empty
    // texts and lists (the upload addresses stay unset) and a main style of four empty texts.
    static std::shared_ptr<ModelCardEditorObject> fromAnswer(const nlohmann::json& data);
    // A deep copy: its lists and style items are new, so edits on either side stay there.
    std::shared_ptr<ModelCardEditorObject> copy() const;

    // "" for a missing value or null, else the value as text (a number gives its digits).
    static std::string filter_null(const nlohmann::json& value);
    // {"price", "hour", "continue_price", "style"}; four empty texts for no item.
    static nlohmann::json dicForStyleObject(const std::shared_ptr<StylePriceEditorObject>& style);
    // The card save parameters of a record (a null record saves as an empty one).
    static nlohmann::json transToStringForObject(
        const std::shared_ptr<ModelCardEditorObject>& card);
    // YES when saving the edited record would send anything the loaded one would not: any
    // saved text, the head and cover pictures, the works in order, or any style with its
    // prices. NO when either record is missing.
    static bool isChangeEditWithOriginalEditorObject_lastEditorObject(
        const std::shared_ptr<ModelCardEditorObject>& original,
        const std::shared_ptr<ModelCardEditorObject>& last);

    // Location names from the bundle's "Province.txt" and "City.txt", read anew at each call; a
    // table that cannot be read counts as empty. A location id's first six characters are its
    // province id; ids match by their text form, names exactly.
    static std::shared_ptr<ProvinceCityObject> provinceCityObjectForLocationId(
        const std::string& locationId);
    // The city names of the first province of that name, in table order; empty when none.
    static Texts cityArrayForProvince(const std::string& province);
    // The id of the named city of the named province. An unknown province counts as "101029";
    // an unknown city gives "101029001".
    static std::string locationIdForProvince_city(const std::string& province,
                                                  const std::string& city);

  private:
    std::string userId_;
    std::string nickName_;
    std::string sex_;
    std::string locationId_;
    std::string height_;
    std::string weight_;
    std::string chestInch_;
    std::string cup_;
    std::string chest_;
    std::string waist_;
    std::string hip_;
    std::string dateNum_;
    std::string remark_;
    std::string creditReq_;
    std::string headImgStr_;
    std::string headImgSize_;
    std::optional<std::string> postHeadUrl_;
    std::optional<std::string> postHeadWifiUrl_;
    std::string coverImgStr_;
    std::string coverImgSize_;
    std::optional<std::string> postCoverUrl_;
    std::optional<std::string> postCoverWifiUrl_;
    std::string pictureSize_;
    std::optional<std::string> postPictureUrl_;
    std::optional<std::string> postPictureWifiUrl_;
    int pictureNum_ = 0;
    CreditTexts creditReqTextArr_;
    std::shared_ptr<StylePriceEditorObject> mainStyleObj_;
    Styles otherStyleArray_;
    Texts styleForSelectArray_;
    Texts worksArray_;
};

}  // namespace zorvan
