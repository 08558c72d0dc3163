/*
 * Builds a card's style-and-price block from an answer object, reading six members as optional
 * text through record::answerText.
 */
#include "service/StylePriceObject.h"

#include "service/record_fields.h"

namespace zorvan {

std::shared_ptr<StylePriceObject> StylePriceObject::fromAnswer(const nlohmann::json& object) {
    auto block = fnd::make<StylePriceObject>();
    block->key1_ = record::answerText(object, "name1");
    block->value1_ = record::answerText(object, "value1");
    block->key2_ = record::answerText(object, "name2");
    block->value2_ = record::answerText(object, "value2");
    block->moreTitleStr_ = record::answerText(object, "more");
    block->moreUrlStr_ = record::answerText(object, "more_url");
    // moreWifiUrlStr_ is not read here and stays unset.
    return block;
}

}  // namespace zorvan
