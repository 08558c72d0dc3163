/*
 * Archives the home-page switches and city id as keyed fields and rebuilds them, giving null for
 * anything but a JSON object.
 */
#include "service/GRHomePageRequestObject.h"

#include "service/record_fields.h"

namespace zorvan {

nlohmann::json GRHomePageRequestObject::encode() const {
    // These three keys must match the ones decode reads, or the value is lost on the way back.
    return {{"isShowFoundPage", isShowFoundPage_},
            {"isShowHotPage", isShowHotPage_},
            {"locationIdStr", locationIdStr_}};
}

std::shared_ptr<GRHomePageRequestObject> GRHomePageRequestObject::decode(
    const nlohmann::json& fields) {
    if (!fields.is_object()) return nullptr;
    auto page = fnd::make<GRHomePageRequestObject>();
    page->isShowFoundPage_ = record::boolean(fields, "isShowFoundPage");
    page->isShowHotPage_ = record::boolean(fields, "isShowHotPage");
    page->locationIdStr_ = record::text(fields, "locationIdStr");
    return page;
}

}  // namespace zorvan
