/*
 * Fills a figure record from four text members of the answer: measurements, cup size, height and
 * weight.
 */
#include "service/FigureObject.h"

#include "service/record_fields.h"

namespace zorvan {

std::shared_ptr<FigureObject> FigureObject::fromAnswer(const nlohmann::json& object) {
    auto block = fnd::make<FigureObject>();
    // Each member becomes an optional text on its own, so any one of them can be missing without
    // affecting the others.
    block->bwhSizeStr_ = record::answerText(object, "bwh_size");
    block->cupSizeStr_ = record::answerText(object, "cup_size");
    block->heightStr_ = record::answerText(object, "height");
    block->weightStr_ = record::answerText(object, "weight");
    return block;
}

}  // namespace zorvan
