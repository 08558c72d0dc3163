/*
 * Reads one card style's price, hour, extra-hour price and style names from a JSON object as plain
 * strings, and makes independent copies of such records.
 */
#include "service/StylePriceEditorObject.h"

#include "fnd/json.h"

namespace zorvan {

std::shared_ptr<StylePriceEditorObject> StylePriceEditorObject::fromAnswer(
    const nlohmann::json& object) {
    auto item = fnd::make<StylePriceEditorObject>();
    item->price_ = fnd::json::text(object, "price");
    item->hour_ = fnd::json::text(object, "hour");
    item->continuePrice_ = fnd::json::text(object, "continue_price");
    item->style_ = fnd::json::text(object, "style");
    return item;
}

std::shared_ptr<StylePriceEditorObject> StylePriceEditorObject::copy() const {
    // A fresh object gets each string by value, so later edits to the copy leave this record
    // unchanged.
    auto item = fnd::make<StylePriceEditorObject>();
    item->price_ = price_;
    item->hour_ = hour_;
    item->continuePrice_ = continuePrice_;
    item->style_ = style_;
    return item;
}

}  // namespace zorvan
