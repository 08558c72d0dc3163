#pragma once

#include <memory>

#include "fnd/object.h"
#include "service/StylePriceEditorObject.h"

namespace zorvan {

// The input of a style-price block: the card record's own item (so the block's defaults land
// in the record) and whether it is the main item (0) or another one (1).
class StylePriceCellData : public fnd::Object {
  public:
    int spCellType() const { return spCellType_; }
    void setSpCellType(int value) { spCellType_ = value; }
    const std::shared_ptr<StylePriceEditorObject>& spEditorObj() const { return spEditorObj_; }
    void setSpEditorObj(std::shared_ptr<StylePriceEditorObject> value) {
        spEditorObj_ = std::move(value);
    }

  private:
    int spCellType_ = 0;
    std::shared_ptr<StylePriceEditorObject> spEditorObj_;
};

}  // namespace zorvan
