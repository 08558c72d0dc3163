/*
 * Builds a model or photographer card from the service's "data" object. Each nested block goes to
 * its own fromAnswer, and the scalar fields are read with the answer helpers.
 */
#include "service/GRModelCardRequestObject.h"

#include "fnd/json.h"
#include "fnd/str.h"
#include "service/record_fields.h"

namespace zorvan {

namespace {

// The module id of model cards; any other module is a photographer card.
constexpr const char* kModelCardModule = "RO01001";

}  // namespace

std::shared_ptr<GRModelCardRequestObject> GRModelCardRequestObject::fromAnswer(
    const nlohmann::json& data) {
    auto card = fnd::make<GRModelCardRequestObject>();
    card->mid_ = record::answerText(data, "mid");
    card->nickNameStr_ = record::answerText(data, "nickname");
    card->figureObj_ = FigureObject::fromAnswer(fnd::json::member(data, "figure"));
    card->dateFriendsObj_ = DateFriendsObject::fromAnswer(fnd::json::member(data, "history"));
    const auto& pictures = fnd::json::member(data, "img_arr");
    // A non-array "img_arr" leaves the picture list empty. Each array element becomes one picture
    // record, in order.
    if (pictures.is_array()) {
        for (const auto& element : pictures)
            card->picShowObjArray_.push_back(PicturesShowObject::fromAnswer(element));
    }
    card->creditObj_ = CreditObject::fromAnswer(fnd::json::member(data, "score"));
    card->stylePriceObj_ = StylePriceObject::fromAnswer(fnd::json::member(data, "style"));
    card->conditionObj_ = ConditionObject::fromAnswer(fnd::json::member(data, "state"));
    card->userInfoObj_ = UserInfoObject::fromAnswer(fnd::json::member(data, "user_info"));
    card->tipsStr_ = record::answerText(data, "tips");
    // The tip icon shows only when "tips_icon" reads true.
    card->isShowTips_ = record::answerBool(data, "tips_icon");
    card->shareInfoObj_ = ShareInfoObject::fromAnswer(fnd::json::member(data, "share"));
    card->isPermisKitrel_ = record::answerBool(data, "qiv_permis");
    card->permisKitrelTip_ = record::answerText(data, "qiv_permis_text");
    card->kitrelTapUrl_ = record::answerText(data, "qiv_url");
    card->kitrelTapWifiUrl_ = record::answerText(data, "qiv_url_wifi");
    card->isPermisChat_ = record::answerBool(data, "chat_permis");
    card->chatAuthUrl_ = record::answerText(data, "auth_url");
    // Decided last, once mid is read. A missing mid means a model card; otherwise it is a
    // substring test, so a mid containing "RO01001" is a model card and any other mid is a
    // photographer card.
    card->isModelCard_ = !card->mid_ || fnd::str::contains(*card->mid_, kModelCardModule);
    return card;
}

}  // namespace zorvan
