/*
 * Archives an advertisement as keyed fields on top of its base's statistics fields, and rebuilds
 * one from such fields.
 */
#include "service/GRAdRequestObject.h"

#include "service/record_fields.h"

namespace zorvan {

nlohmann::json GRAdRequestObject::encode() const {
    nlohmann::json fields = QVStatisticsObjectBase::encode();
    fields["ad_image_str"] = adImageStr_;
    fields["ad_url_str"] = adUrlStr_;
    return fields;
}

std::shared_ptr<GRAdRequestObject> GRAdRequestObject::decode(const nlohmann::json& fields) {
    // Anything but a JSON object gives null, not an empty advertisement.
    if (!fields.is_object()) return nullptr;
    auto ad = fnd::make<GRAdRequestObject>();
    ad->decodeStatistics(fields);
    ad->adImageStr_ = record::text(fields, "ad_image_str");
    ad->adUrlStr_ = record::text(fields, "ad_url_str");
    return ad;
}

}  // namespace zorvan
