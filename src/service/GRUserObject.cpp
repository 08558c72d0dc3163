/*
 * Archives a user's fifteen texts on top of the statistics fields and rebuilds a user from them.
 * Each key written by encode is read back by decode. Because of that, renaming a key on one side
 * alone would lose that field from archives kept between runs.
 */
#include "service/GRUserObject.h"

#include "service/record_fields.h"

namespace zorvan {

nlohmann::json GRUserObject::encode() const {
    nlohmann::json fields = QVStatisticsObjectBase::encode();
    fields["userId"] = userId_;
    fields["userName"] = userName_;
    fields["userHeadImageName"] = userHeadImageName_;
    // gradeValueStr is stored under "charmValueStr", and decode reads the same key, so the key has
    // to stay as it is for existing archives to load.
    fields["charmValueStr"] = gradeValueStr_;
    fields["gradeUnitStr"] = gradeUnitStr_;
    fields["styleStr"] = styleStr_;
    fields["gprsUrl"] = gprsUrl_;
    fields["wifiUrl"] = wifiUrl_;
    fields["creditStr"] = creditStr_;
    fields["timeStr"] = timeStr_;
    fields["priceStr"] = priceStr_;
    fields["dateNumStr"] = dateNumStr_;
    fields["roleStr"] = roleStr_;
    fields["tipsStr"] = tipsStr_;
    fields["tipsRemarkStr"] = tipsRemarkStr_;
    return fields;
}

std::shared_ptr<GRUserObject> GRUserObject::decode(const nlohmann::json& fields) {
    // A value that is not a dictionary gives nullptr.
    if (!fields.is_object()) return nullptr;
    auto user = fnd::make<GRUserObject>();
    // The statistics ids of the base class are restored before the user's own fields.
    user->decodeStatistics(fields);
    user->userId_ = record::text(fields, "userId");
    user->userName_ = record::text(fields, "userName");
    user->userHeadImageName_ = record::text(fields, "userHeadImageName");
    user->gradeValueStr_ = record::text(fields, "charmValueStr");
    user->gradeUnitStr_ = record::text(fields, "gradeUnitStr");
    user->styleStr_ = record::text(fields, "styleStr");
    user->gprsUrl_ = record::text(fields, "gprsUrl");
    user->wifiUrl_ = record::text(fields, "wifiUrl");
    user->creditStr_ = record::text(fields, "creditStr");
    user->timeStr_ = record::text(fields, "timeStr");
    user->priceStr_ = record::text(fields, "priceStr");
    user->dateNumStr_ = record::text(fields, "dateNumStr");
    user->roleStr_ = record::text(fields, "roleStr");
    user->tipsStr_ = record::text(fields, "tipsStr");
    user->tipsRemarkStr_ = record::text(fields, "tipsRemarkStr");
    return user;
}

}  // namespace zorvan
