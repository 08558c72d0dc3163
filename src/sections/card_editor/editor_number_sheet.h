#pragma once

#include <memory>
#include <string>

#include "fnd/selector_table.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The base of the card editor's number sheets: a 60 % black veil over the screen with a
// centred panel drawn by "PickerBgImg", a title, and two picture-less buttons along the
// panel's bottom (left cancel, right confirm). The panel moves 200 design units up while the
// keyboard shows and comes back when it hides. The sheet never removes itself: the opener
// takes its view off the screen and lets go of it on either answer.
class editor_number_sheet : public ui::ViewController, public ui::TextFieldDelegate {
  public:
    ~editor_number_sheet() override;

    const std::shared_ptr<ui::ImageView>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::Button>& sureButton() const { return sureButton_; }
    const gfx::Rect& originBgFrame() const { return originBgFrame_; }

    virtual void clickCancel() = 0;
    virtual void clickSure() = 0;

    // The return key only closes the keyboard.
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  protected:
    // Builds the veil and a panel 540 design units wide and `panelHeight` high with the title.
    void buildSheet(float panelHeight, const std::string& title);
    // A row background "EditorBgImgNormal.png" of 440 × 80 at design y inside the panel.
    std::shared_ptr<ui::ImageView> addInputRow(float y);
    // A label in design units inside `parent`.
    static std::shared_ptr<ui::Label> addLabel(ui::View& parent, const gfx::Rect& designFrame,
                                               const std::string& text, float fontSize,
                                               const gfx::Color& color,
                                               gfx::TextAlignment alignment);
    // A text field in design units inside `parent`, the sheet as its delegate.
    std::shared_ptr<ui::TextField> addField(ui::View& parent, const gfx::Rect& designFrame,
                                            float fontSize, ui::KeyboardType keyboard);

  private:
    void keyboardWillShow();
    void keyboardWillHide();

    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> sureButton_;
    gfx::Rect originBgFrame_;
};

}  // namespace zorvan
