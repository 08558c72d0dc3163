#pragma once

#include <string>

namespace ui {
class View;
}

namespace zorvan {

// Receives the "more" tap of a style-price block with the address of the page of all styles
// and prices. A delegate that does not override it does not answer.
class StylePriceCellDelegate {
  public:
    virtual ~StylePriceCellDelegate() = default;
    virtual void openMoreStylePriceWithCell_url(ui::View& /*cell*/, const std::string& /*url*/) {}
};

}  // namespace zorvan
