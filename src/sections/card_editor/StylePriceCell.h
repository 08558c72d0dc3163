#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "kit/StylePriceCellDelegate.h"
#include "sections/card_editor/StylePriceCellData.h"
#include "ui/view.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace zorvan {

// One style-price item on the style-price page: a title bar that opens the item editor, then
// the price per unit, the follow-on price and the styles. A refresh writes the default prices
// and unit into an item that lacks them and makes the block's tag the item number read from
// the end of its title (0 for the main item).
class StylePriceCell : public ui::View {
  public:
    static constexpr int kTitleTag = 523;
    static constexpr int kRowTags[3] = {600, 601, 602};
    static constexpr int kValueTag = 333;
    static constexpr const char* kMainTitle = "主价格及风格";

    static std::shared_ptr<StylePriceCell> create(const gfx::Rect& frame,
                                                  std::shared_ptr<StylePriceCellData> data);

    const std::weak_ptr<StylePriceCellDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<StylePriceCellDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<StylePriceCellData>& data() const { return data_; }
    // The names this block's item may not take; handed on to the item editor.
    const std::vector<std::string>& forbidStyleArr() const { return forbidStyleArr_; }
    void setForbidStyleArr(std::vector<std::string> value) { forbidStyleArr_ = std::move(value); }
    const std::shared_ptr<ui::Button>& titleBtn() const { return titleBtn_; }
    // The value label of row 0, 1 or 2.
    std::shared_ptr<ui::Label> valueLabel(int row);
    std::shared_ptr<ui::Label> titleLabel();

    // Nothing for a null item.
    void refreshDataWithObject_titleBarText(const std::shared_ptr<StylePriceEditorObject>& item,
                                            const std::string& title);
    // The whole number the title ends with, 0 when it ends in no digit.
    static int itemNumberFromTitle(const std::string& title);

    void clickTitle();
    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    void build();

    std::weak_ptr<StylePriceCellDelegate> delegate_;
    std::shared_ptr<StylePriceCellData> data_;
    std::vector<std::string> forbidStyleArr_;
    std::shared_ptr<ui::Button> titleBtn_;
};

}  // namespace zorvan
