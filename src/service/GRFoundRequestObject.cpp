/*
 * Archives the discover page as keyed fields and rebuilds it. Each of the three lists is written
 * only when set, and decodeOptionalArray reads each back, so a list left out of the archive
 * returns unset.
 */
#include "service/GRFoundRequestObject.h"

#include "service/record_fields.h"

namespace zorvan {

nlohmann::json GRFoundRequestObject::encode() const {
    nlohmann::json fields = nlohmann::json::object();
    // An unset list writes no key, while an empty list writes its key. This keeps the two states
    // apart on the way back.
    if (styleReqObjectArr_) fields["styleReqObjectArr"] = record::encodeArray(*styleReqObjectArr_);
    if (adReqObjectArr_) fields["adReqObjectArr"] = record::encodeArray(*adReqObjectArr_);
    if (topicReqObjectArr_) fields["topicReqObjectArr"] = record::encodeArray(*topicReqObjectArr_);
    fields["topicTitle"] = topicTitle_;
    fields["moreTopicUrlStr"] = moreTopicUrlStr_;
    return fields;
}

std::shared_ptr<GRFoundRequestObject> GRFoundRequestObject::decode(const nlohmann::json& fields) {
    if (!fields.is_object()) return nullptr;
    auto found = fnd::make<GRFoundRequestObject>();
    found->styleReqObjectArr_ =
        record::decodeOptionalArray<GRStyleRequestObject>(fields, "styleReqObjectArr");
    found->adReqObjectArr_ =
        record::decodeOptionalArray<GRAdRequestObject>(fields, "adReqObjectArr");
    found->topicReqObjectArr_ =
        record::decodeOptionalArray<GRTopicRequestObject>(fields, "topicReqObjectArr");
    found->topicTitle_ = record::text(fields, "topicTitle");
    found->moreTopicUrlStr_ = record::text(fields, "moreTopicUrlStr");
    return found;
}

}  // namespace zorvan
