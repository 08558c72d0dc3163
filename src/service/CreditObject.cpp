/*
 * Builds a score record from four numbered label/value pairs, and pair 1 also has a unit. `tapUrl`
 * is left unset.
 */
#include "service/CreditObject.h"

#include "service/record_fields.h"

namespace zorvan {

std::shared_ptr<CreditObject> CreditObject::fromAnswer(const nlohmann::json& object) {
    auto block = fnd::make<CreditObject>();
    // Pair 1 is the rating, with "unit1" as its unit. Pair 2 is the shoot count, pair 3 the
    // attendance rate and pair 4 the remark.
    block->evaluateKey_ = record::answerText(object, "name1");
    block->evaluateValue_ = record::answerText(object, "value1");
    block->evaluateUnit_ = record::answerText(object, "unit1");
    block->kitrelNumKey_ = record::answerText(object, "name2");
    block->kitrelNumValue_ = record::answerText(object, "value2");
    block->attendanceRateKey_ = record::answerText(object, "name3");
    block->attendanceRateValue_ = record::answerText(object, "value3");
    block->remarkKey_ = record::answerText(object, "name4");
    block->remarkValue_ = record::answerText(object, "value4");
    return block;
}

}  // namespace zorvan
