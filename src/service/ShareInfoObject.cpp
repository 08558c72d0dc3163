/*
 * Builds a share record from an answer object, reading six members as optional text through
 * record::answerText.
 */
#include "service/ShareInfoObject.h"

#include "service/record_fields.h"

namespace zorvan {

std::shared_ptr<ShareInfoObject> ShareInfoObject::fromAnswer(const nlohmann::json& object) {
    auto block = fnd::make<ShareInfoObject>();
    block->title_ = record::answerText(object, "title");
    block->content_ = record::answerText(object, "content");
    block->sinaContent_ = record::answerText(object, "sina_content");
    block->imageUrl_ = record::answerText(object, "img");
    // The answer's "url" member fills tapUrl_, and "img" fills imageUrl_.
    block->tapUrl_ = record::answerText(object, "url");
    block->qrcodeUrl_ = record::answerText(object, "qrcodeurl");
    return block;
}

}  // namespace zorvan
