#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/StylePriceEditorObject.h"

namespace zorvan {

// The input of the style-price item editor: the item (the card record's own one, or a new
// empty one), the styles offered, those other items use, and the kind: 0 the main item,
// 1 another item, 2 a new other item.
class SPEditorData : public fnd::Object {
  public:
    using Texts = std::vector<std::string>;

    const std::shared_ptr<StylePriceEditorObject>& spEditorObj() const { return spEditorObj_; }
    void setSpEditorObj(std::shared_ptr<StylePriceEditorObject> value) {
        spEditorObj_ = std::move(value);
    }
    const Texts& styleForSelectArr() const { return styleForSelectArr_; }
    void setStyleForSelectArr(Texts value) { styleForSelectArr_ = std::move(value); }
    const Texts& styleBeSelectedArr() const { return styleBeSelectedArr_; }
    void setStyleBeSelectedArr(Texts value) { styleBeSelectedArr_ = std::move(value); }
    int editorType() const { return editorType_; }
    void setEditorType(int value) { editorType_ = value; }

  private:
    std::shared_ptr<StylePriceEditorObject> spEditorObj_;
    Texts styleForSelectArr_;
    Texts styleBeSelectedArr_;
    int editorType_ = 0;
};

}  // namespace zorvan
