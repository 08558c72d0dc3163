/*
 * Builds a booking-conditions record from three numbered label/value pairs in the answer. Each
 * pair becomes an optional key and value.
 */
#include "service/ConditionObject.h"

#include "service/record_fields.h"

namespace zorvan {

std::shared_ptr<ConditionObject> ConditionObject::fromAnswer(const nlohmann::json& object) {
    auto block = fnd::make<ConditionObject>();
    // Pair 1 holds the credit grade, pair 2 the shoot count and pair 3 the remark.
    block->creditGradeKey_ = record::answerText(object, "name1");
    block->creditGradeValue_ = record::answerText(object, "value1");
    block->shootNumKey_ = record::answerText(object, "name2");
    block->shootNumValue_ = record::answerText(object, "value2");
    block->remarkKey_ = record::answerText(object, "name3");
    block->remarkValue_ = record::answerText(object, "value3");
    return block;
}

}  // namespace zorvan
