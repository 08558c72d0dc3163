/*
 * Builds one card picture record from its answer object: the caption from "text", the small
 * picture address from "small_url" and the large one from "url".
 */
#include "service/PicturesShowObject.h"

#include "service/record_fields.h"

namespace zorvan {

std::shared_ptr<PicturesShowObject> PicturesShowObject::fromAnswer(const nlohmann::json& object) {
    auto block = fnd::make<PicturesShowObject>();
    block->textStr_ = record::answerText(object, "text");
    block->smallImageUrl_ = record::answerText(object, "small_url");
    block->bigImageUrl_ = record::answerText(object, "url");
    return block;
}

}  // namespace zorvan
