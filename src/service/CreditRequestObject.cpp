/*
 * Reads a credit grade's name and explanation from an answer element and makes an independent copy
 * of the record.
 */
#include "service/CreditRequestObject.h"

#include "fnd/json.h"

namespace zorvan {

std::shared_ptr<CreditRequestObject> CreditRequestObject::fromAnswer(const nlohmann::json& object) {
    auto grade = fnd::make<CreditRequestObject>();
    // Uses `fnd::json::text`, so the fields are plain strings rather than optionals.
    grade->title_ = fnd::json::text(object, "name");
    grade->subTitle_ = fnd::json::text(object, "des");
    return grade;
}

std::shared_ptr<CreditRequestObject> CreditRequestObject::copy() const {
    // Returns a new object with its own copies of both strings, so editing the copy leaves this
    // one unchanged.
    auto grade = fnd::make<CreditRequestObject>();
    grade->title_ = title_;
    grade->subTitle_ = subTitle_;
    return grade;
}

}  // namespace zorvan
