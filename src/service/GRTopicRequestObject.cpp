/*
 * Archives one discover topic by adding its cover picture and its two network addresses to the
 * statistics fields of the base class, and reads them back in the same way.
 */
#include "service/GRTopicRequestObject.h"

#include "service/record_fields.h"

namespace zorvan {

nlohmann::json GRTopicRequestObject::encode() const {
    nlohmann::json fields = QVStatisticsObjectBase::encode();
    fields["topicImageStr"] = topicImageStr_;
    fields["gprsUrlStr"] = gprsUrlStr_;
    fields["wifiUrlStr"] = wifiUrlStr_;
    return fields;
}

std::shared_ptr<GRTopicRequestObject> GRTopicRequestObject::decode(const nlohmann::json& fields) {
    // A value that is not a dictionary gives nullptr.
    if (!fields.is_object()) return nullptr;
    auto topic = fnd::make<GRTopicRequestObject>();
    // The base class's statistics fields are restored first, then the three topic texts.
    topic->decodeStatistics(fields);
    topic->topicImageStr_ = record::text(fields, "topicImageStr");
    topic->gprsUrlStr_ = record::text(fields, "gprsUrlStr");
    topic->wifiUrlStr_ = record::text(fields, "wifiUrlStr");
    return topic;
}

}  // namespace zorvan
