/*
 * Checks a model's card record in a fixed order and returns the notice of the first check it
 * fails. It also fills in the blanks that the editor pages write in when they show a record. Text
 * fields are trimmed before every test, so a field of spaces counts as empty.
 */
#include "sections/card_editor/model_card_check.h"

#include "fnd/str.h"
#include "sections/card_editor/InfoEditorController.h"

namespace zorvan {

namespace {

std::string trimmed(const std::string& text) {
    return fnd::str::trim(text);
}

// Present and not zero.
bool hasNumber(const std::string& text) {
    // Passes only trimmed text that is non-empty and whose integer value is not zero: "0" and "  "
    // fail, "170" passes.
    const std::string t = trimmed(text);
    return !t.empty() && fnd::str::intValue(t) != 0;
}

bool isPrice(const std::string& text) {
    const std::string t = trimmed(text);
    // Stricter than hasNumber, because the value must exceed 9: "10" passes and "9" fails.
    return !t.empty() && fnd::str::intValue(t) > 9;
}

void defaultItem(const std::shared_ptr<StylePriceEditorObject>& item) {
    // A null style item is left alone. A present item gets a default only in its blank fields, so
    // values already typed are kept.
    if (!item) return;
    if (trimmed(item->price()).empty()) item->setPrice("10");
    if (trimmed(item->continuePrice()).empty()) item->setContinuePrice("10");
    if (trimmed(item->hour()).empty()) item->setHour("2");
}

}  // namespace

std::optional<std::string> model_card_check::firstFailure(const ModelCardEditorObject* card) {
    // A null record fails here, and so does a cover string of 19 or fewer characters; the head
    // string at the third check uses the same length rule.
    if (!card || card->coverImgStr().size() <= 19) return "封面图不能为空";
    const std::size_t works = card->worksArray().size();
    // The count must lie in 3 to 15 inclusive, so 2 or 16 pictures fail.
    if (works < 3 || works > 15) return "作品上传范围必须在3~15张";
    if (card->headImgStr().size() <= 19) return "头像不能为空";
    if (trimmed(card->nickName()).empty()) return "请填写您的昵称";
    if (!hasNumber(card->height())) return "请填写您的身高";
    if (!hasNumber(card->weight())) return "请填写您的体重";
    if (trimmed(card->chestInch()).empty()) return "请选择您的罩杯";
    // Only the grades the page can show may be saved: anything else would be shown as the
    // first grade and saved as something else.
    const std::string grade = trimmed(card->creditReq());
    if (grade != "1" && grade != "2" && grade != "3") return "信用等级不能为空";
    if (trimmed(card->dateNum()).empty()) return "拍摄人数上限不能为空";
    const auto& main = card->mainStyleObj();
    if (!main || !isPrice(main->price()) || !isPrice(main->continuePrice()))
        return "请填写您的主价格及风格，价格须10元以上";
    if (trimmed(main->hour()).empty() || trimmed(main->style()).empty())
        return "请填写您的主价格及风格";
    return std::nullopt;
}

void model_card_check::applyPageDefaults(ModelCardEditorObject& card) {
    if (trimmed(card.sex()).empty()) card.setSex(InfoEditorController::kDefaultSex);
    if (trimmed(card.locationId()).empty())
        card.setLocationId(InfoEditorController::kDefaultLocationId);
    // The main item and every other style item get the same blank-field defaults.
    defaultItem(card.mainStyleObj());
    for (const auto& item : card.otherStyleArray())
        defaultItem(item);
}

}  // namespace zorvan
