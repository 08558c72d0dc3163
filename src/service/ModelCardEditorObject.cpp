/*
 * Holds the model-card editor: fromAnswer fills it from the service's answer, copy makes an
 * independent copy to edit, and transToStringForObject turns a card into the dictionary of
 * editable fields. isChangeEditWithOriginalEditorObject_lastEditorObject compares two cards
 * through that dictionary. Only the fields placed in the dictionary count as a change. Sizes,
 * upload addresses, the picture count, the credit texts and the style choices are read but never
 * compared.
 */
#include "service/ModelCardEditorObject.h"

#include "fnd/json.h"
#include "fnd/str.h"
#include "service/record_fields.h"

namespace zorvan {

namespace {

using nlohmann::json;

// The answer's list under the key, or an empty list when it is missing or not a list.
const json& listMember(const json& data, const std::string& key) {
    // The empty list is static so that the returned reference stays valid after the call; a
    // temporary would leave callers holding a dangling reference.
    static const json empty = json::array();
    const json& value = fnd::json::member(data, key);
    return value.is_array() ? value : empty;
}

}  // namespace

std::string ModelCardEditorObject::filter_null(const json& value) {
    return fnd::json::textValue(value);
}

std::shared_ptr<ModelCardEditorObject> ModelCardEditorObject::fromAnswer(const json& data) {
    auto card = fnd::make<ModelCardEditorObject>();
    // Every plain field is read through filter_null, so a missing or non-text member becomes
    // whatever fnd::json::textValue returns for it.
    auto text = [&](const char* key) { return filter_null(fnd::json::member(data, key)); };
    card->userId_ = text("user_id");
    card->nickName_ = text("nickname");
    card->sex_ = text("sex");
    card->locationId_ = text("location_id");
    card->height_ = text("height");
    card->weight_ = text("weight");
    card->chestInch_ = text("chest_inch");
    card->cup_ = text("cup");
    card->chest_ = text("chest");
    card->waist_ = text("waist");
    card->hip_ = text("hip");
    card->dateNum_ = text("limit_num");
    card->remark_ = text("remark");
    card->creditReq_ = text("level_require");
    card->headImgStr_ = text("icon");
    card->headImgSize_ = text("icon_size");
    card->coverImgStr_ = text("cover_img");
    card->coverImgSize_ = text("cover_size");
    card->pictureSize_ = text("pic_size");
    // Upload addresses are kept as they come: a missing one stays unset, not "".
    card->postHeadUrl_ = record::answerText(data, "post_icon");
    card->postHeadWifiUrl_ = record::answerText(data, "post_icon_wifi");
    card->postCoverUrl_ = record::answerText(data, "post_cover");
    card->postCoverWifiUrl_ = record::answerText(data, "post_cover_wifi");
    card->postPictureUrl_ = record::answerText(data, "post_pic");
    card->postPictureWifiUrl_ = record::answerText(data, "post_pic_wifi");
    // "pic_num" is read as text and then parsed by fnd::str::intValue.
    card->pictureNum_ = fnd::str::intValue(text("pic_num"));

    // A missing or non-list "level_text" leaves the credit texts empty, and the same holds for
    // "other_style", "style_text" and "pic_arr".
    for (const auto& element : listMember(data, "level_text"))
        card->creditReqTextArr_.push_back(CreditRequestObject::fromAnswer(element));
    // "main_style" is passed to StylePriceEditorObject::fromAnswer even when it is missing.
    card->mainStyleObj_ = StylePriceEditorObject::fromAnswer(fnd::json::member(data, "main_style"));
    for (const auto& element : listMember(data, "other_style"))
        card->otherStyleArray_.push_back(StylePriceEditorObject::fromAnswer(element));
    // Only the "name" of each style choice and the "img" of each work are kept.
    for (const auto& element : listMember(data, "style_text"))
        card->styleForSelectArray_.push_back(fnd::json::text(element, "name"));
    for (const auto& element : listMember(data, "pic_arr"))
        card->worksArray_.push_back(fnd::json::text(element, "img"));
    return card;
}

// Copies every scalar field and calls copy on each nested credit and style object, so editing the
// copy leaves the original's nested objects untouched; null entries stay null.
std::shared_ptr<ModelCardEditorObject> ModelCardEditorObject::copy() const {
    auto card = fnd::make<ModelCardEditorObject>();
    card->userId_ = userId_;
    card->nickName_ = nickName_;
    card->sex_ = sex_;
    card->locationId_ = locationId_;
    card->height_ = height_;
    card->weight_ = weight_;
    card->chestInch_ = chestInch_;
    card->cup_ = cup_;
    card->chest_ = chest_;
    card->waist_ = waist_;
    card->hip_ = hip_;
    card->dateNum_ = dateNum_;
    card->remark_ = remark_;
    card->creditReq_ = creditReq_;
    card->headImgStr_ = headImgStr_;
    card->headImgSize_ = headImgSize_;
    card->postHeadUrl_ = postHeadUrl_;
    card->postHeadWifiUrl_ = postHeadWifiUrl_;
    card->coverImgStr_ = coverImgStr_;
    card->coverImgSize_ = coverImgSize_;
    card->postCoverUrl_ = postCoverUrl_;
    card->postCoverWifiUrl_ = postCoverWifiUrl_;
    card->pictureSize_ = pictureSize_;
    card->postPictureUrl_ = postPictureUrl_;
    card->postPictureWifiUrl_ = postPictureWifiUrl_;
    card->pictureNum_ = pictureNum_;
    for (const auto& grade : creditReqTextArr_)
        card->creditReqTextArr_.push_back(grade ? grade->copy() : nullptr);
    card->mainStyleObj_ = mainStyleObj_ ? mainStyleObj_->copy() : nullptr;
    for (const auto& style : otherStyleArray_)
        card->otherStyleArray_.push_back(style ? style->copy() : nullptr);
    card->styleForSelectArray_ = styleForSelectArray_;
    card->worksArray_ = worksArray_;
    return card;
}

json ModelCardEditorObject::dicForStyleObject(
    const std::shared_ptr<StylePriceEditorObject>& style) {
    // A null style still gives the same four keys, so the dictionary has the same shape whether a
    // style is present or not.
    if (!style) return {{"price", ""}, {"hour", ""}, {"continue_price", ""}, {"style", ""}};
    return {{"price", style->price()},
            {"hour", style->hour()},
            {"continue_price", style->continuePrice()},
            {"style", style->style()}};
}

json ModelCardEditorObject::transToStringForObject(
    const std::shared_ptr<ModelCardEditorObject>& card) {
    // A null card is encoded as a freshly made blank card, so the result always has the same keys.
    const auto blank = fnd::make<ModelCardEditorObject>();
    const ModelCardEditorObject& c = card ? *card : *blank;
    json works = json::array();
    for (const auto& address : c.worksArray_)
        works.push_back({{"img", address}});
    json others = json::array();
    for (const auto& style : c.otherStyleArray_)
        others.push_back(dicForStyleObject(style));
    // The remark is sent as "intro", although fromAnswer reads it from "remark".
    return {{"nickname", c.nickName_},
            {"sex", c.sex_},
            {"intro", c.remark_},
            {"location_id", c.locationId_},
            {"height", c.height_},
            {"weight", c.weight_},
            {"chest_inch", c.chestInch_},
            {"cup", c.cup_},
            {"chest", c.chest_},
            {"waist", c.waist_},
            {"hip", c.hip_},
            {"limit_num", c.dateNum_},
            {"level_require", c.creditReq_},
            {"pic_arr", works},
            {"cover_img", c.coverImgStr_},
            {"icon", c.headImgStr_},
            {"new_model_style_arr",
             {{"main", json::array({dicForStyleObject(c.mainStyleObj_)})}, {"other", others}}}};
}

bool ModelCardEditorObject::isChangeEditWithOriginalEditorObject_lastEditorObject(
    const std::shared_ptr<ModelCardEditorObject>& original,
    const std::shared_ptr<ModelCardEditorObject>& last) {
    // When either card is null, the method reports no change.
    if (!original || !last) return false;
    // Whatever the editor would save counts: an edit the user would lose by leaving without
    // saving is a change, whichever field it touched.
    return transToStringForObject(original) != transToStringForObject(last);
}

}  // namespace zorvan
