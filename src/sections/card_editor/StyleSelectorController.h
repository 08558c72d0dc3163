#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "sections/card_editor/StyleSelectorData.h"
#include "sections/card_editor/StyleSelectorIcon.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace ui

namespace zorvan {

class StyleSelectorController;

// The opener of the style chooser: hears the chosen styles on save (names joined by single
// spaces, "" for none) and then dismisses the sheet with close_view.
class StyleSelectorDelegate {
  public:
    virtual ~StyleSelectorDelegate() = default;
    virtual void styleSelector_selectStyle(StyleSelectorController& sheet,
                                           const std::string& styles) = 0;
};

// The sheet on which a model picks the styles of one price item, as chips three to a row. It is
// laid over the opener's view and keeps itself alive while shown: "back" dismisses it without a
// result; "save" reports the styles in the order they were chosen.
class StyleSelectorController : public ui::ViewController, public StyleSelectorIconDelegate {
  public:
    static constexpr int kMainStyleLimit = 3;
    static constexpr const char* kLimitNotice = "主风格最多只能选择3个";

    StyleSelectorController() = default;
    void initWithData(std::shared_ptr<StyleSelectorData> data);
    static std::shared_ptr<StyleSelectorController> create(std::shared_ptr<StyleSelectorData> data);

    const std::weak_ptr<StyleSelectorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<StyleSelectorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<StyleSelectorData>& data() const { return data_; }
    const std::vector<std::string>& myStyleArr() const { return myStyleArr_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    // The chips' panel; it scrolls when the chips are taller than the room below the bar.
    const std::shared_ptr<ui::ScrollView>& panel() const { return panel_; }
    const std::vector<std::shared_ptr<StyleSelectorIcon>>& icons() const { return icons_; }

    // 1 when chosen, else 2 when another price item uses it, else 0.
    int typeWithText(const std::string& style) const;
    bool isIncludeWithText(const std::string& style) const;

    void selectorIcon_tapText_iconType(StyleSelectorIcon& icon, const std::string& text,
                                       int type) override;
    void clickToSave();
    // Takes the sheet off the screen and lets go of it once the current event has finished.
    void close_view();

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    void initData();
    void initTopBar();
    void initContentView();

    std::weak_ptr<StyleSelectorDelegate> delegate_;
    std::shared_ptr<StyleSelectorData> data_;
    std::vector<std::string> myStyleArr_;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::Button> saveButton_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::ScrollView> panel_;
    std::vector<std::shared_ptr<StyleSelectorIcon>> icons_;
    // Held while the sheet is shown.
    std::shared_ptr<StyleSelectorController> self_;
};

}  // namespace zorvan
