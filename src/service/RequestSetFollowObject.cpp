/*
 * Builds a follow result by reading the answer's "result" member as optional text through
 * record::answerText.
 */
#include "service/RequestSetFollowObject.h"

#include "service/record_fields.h"

namespace zorvan {

std::shared_ptr<RequestSetFollowObject> RequestSetFollowObject::fromAnswer(
    const nlohmann::json& object) {
    auto block = fnd::make<RequestSetFollowObject>();
    block->responseSetFollowStr_ = record::answerText(object, "result");
    return block;
}

}  // namespace zorvan
