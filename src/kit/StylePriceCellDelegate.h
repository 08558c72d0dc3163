#pragma once

#include <memory>
#include <string>

namespace ui {
class View;
}

namespace zorvan {

class StylePriceCell;
class StylePriceEditorObject;

// Hears the style-price blocks: the card's "more" tap with the address of the page of all
// styles and prices, and the editor's tap on a block's title bar with its item. A delegate
// that does not override one does not answer it.
class StylePriceCellDelegate {
  public:
    virtual ~StylePriceCellDelegate() = default;
    virtual void openMoreStylePriceWithCell_url(ui::View& /*cell*/, const std::string& /*url*/) {}
    virtual void stylePriceCell_editStylePriceObj(
        StylePriceCell& /*cell*/, std::shared_ptr<StylePriceEditorObject> /*item*/) {}
};

}  // namespace zorvan
