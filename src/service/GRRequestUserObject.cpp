/*
 * Archives a ranked user list as keyed fields, with its labels and links, its recommended users
 * and its two ids, and rebuilds it from them.
 */
#include "service/GRRequestUserObject.h"

#include "service/record_fields.h"

namespace zorvan {

nlohmann::json GRRequestUserObject::encode() const {
    // Both user lists are always written, empty or not, and decodeArray reads them back into plain
    // vectors. So, unlike the discover page, a list has no unset state.
    return {{"userObjectArray", record::encodeArray(userObjectArray_)},
            {"rankName", rankName_},
            {"moreListTapUrl", moreListTapUrl_},
            {"queryIconName", queryIconName_},
            {"aboutTapUrlStr", aboutTapUrlStr_},
            {"requestTotalLimit", requestTotalLimit_},
            {"recommendUserObjectArray", record::encodeArray(recommendUserObjectArray_)},
            {"dmId", dmId_},
            {"templateId", templateId_}};
}

std::shared_ptr<GRRequestUserObject> GRRequestUserObject::decode(const nlohmann::json& fields) {
    // Anything but a JSON object gives null. requestTotalLimit stays text in both directions.
    if (!fields.is_object()) return nullptr;
    auto list = fnd::make<GRRequestUserObject>();
    list->userObjectArray_ = record::decodeArray<GRUserObject>(fields, "userObjectArray");
    list->rankName_ = record::text(fields, "rankName");
    list->moreListTapUrl_ = record::text(fields, "moreListTapUrl");
    list->queryIconName_ = record::text(fields, "queryIconName");
    list->aboutTapUrlStr_ = record::text(fields, "aboutTapUrlStr");
    list->requestTotalLimit_ = record::text(fields, "requestTotalLimit");
    list->recommendUserObjectArray_ =
        record::decodeArray<GRUserObject>(fields, "recommendUserObjectArray");
    list->dmId_ = record::text(fields, "dmId");
    list->templateId_ = record::text(fields, "templateId");
    return list;
}

}  // namespace zorvan
