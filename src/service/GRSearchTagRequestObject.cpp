/*
 * Converts a page of search tags to keyed-archive fields and back: encode stores each tag through
 * its own archive plus the template text, and decode rebuilds both.
 */
#include "service/GRSearchTagRequestObject.h"

#include "service/record_fields.h"

namespace zorvan {

nlohmann::json GRSearchTagRequestObject::encode() const {
    return {{"styleReqObjArray", record::encodeArray(styleReqObjArray_)},
            {"templateStr", templateStr_}};
}

std::shared_ptr<GRSearchTagRequestObject> GRSearchTagRequestObject::decode(
    const nlohmann::json& fields) {
    // Anything other than a dictionary gives nullptr instead of an empty page.
    if (!fields.is_object()) return nullptr;
    auto page = fnd::make<GRSearchTagRequestObject>();
    page->styleReqObjArray_ = record::decodeArray<GRStyleRequestObject>(fields, "styleReqObjArray");
    page->templateStr_ = record::text(fields, "templateStr");
    return page;
}

}  // namespace zorvan
