#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fnd/selector_table.h"
#include "ui/text_view.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The base of the nickname and remark editors: a grey page over the opener with the editors'
// top bar (back, title, save), a white panel holding the text view, and a grey hint below it.
// The page keeps itself alive while shown; back and the opener's close_view after a save take
// it off the screen and let go of it once the current event has finished.
class editor_text_page : public ui::ViewController, public ui::TextViewDelegate {
  public:
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
    const std::shared_ptr<ui::TextView>& textView() const { return textView_; }
    const std::shared_ptr<ui::View>& panel() const { return panel_; }
    const std::shared_ptr<ui::Label>& hintLabel() const { return hintLabel_; }

    virtual void clickToSave() = 0;
    void close_view();

    // A typed line break closes the keyboard and stays in the text.
    std::optional<bool> textView_shouldChangeTextInRange_replacementText(
        ui::TextView& view, ui::TextRange range, const std::string& text) override;

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  protected:
    // The page with the panel `panelHeight` design units high, the text and the hint.
    void buildPage(const std::string& title, float panelHeight, const std::string& text,
                   const std::string& hint);

  private:
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> saveButton_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::View> panel_;
    std::shared_ptr<ui::Label> hintLabel_;
    std::shared_ptr<editor_text_page> self_;
};

// The text without the six-per-em space U+2006.
std::string removeSixPerEmSpaces(const std::string& text);

}  // namespace zorvan
