/*
 * Archives one style tag by putting its own name, id and optional link on top of the statistics
 * fields, and reads the same keys back.
 */
#include "service/GRStyleRequestObject.h"

#include "service/record_fields.h"

namespace zorvan {

nlohmann::json GRStyleRequestObject::encode() const {
    nlohmann::json fields = QVStatisticsObjectBase::encode();
    fields["styleNameStr"] = styleNameStr_;
    fields["styleIdStr"] = styleIdStr_;
    // record::put receives the optional link; the header says an absent link is left out of the
    // fields.
    record::put(fields, "styleTapUrl", styleTapUrl_);
    return fields;
}

std::shared_ptr<GRStyleRequestObject> GRStyleRequestObject::decode(const nlohmann::json& fields) {
    if (!fields.is_object()) return nullptr;
    auto style = fnd::make<GRStyleRequestObject>();
    style->decodeStatistics(fields);
    style->styleNameStr_ = record::text(fields, "styleNameStr");
    style->styleIdStr_ = record::text(fields, "styleIdStr");
    // optionalText keeps a missing link unset instead of turning it into an empty text.
    style->styleTapUrl_ = record::optionalText(fields, "styleTapUrl");
    return style;
}

}  // namespace zorvan
