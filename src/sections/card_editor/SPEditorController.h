#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "kit/GRPickerViewController.h"
#include "sections/card_editor/SPEditorData.h"
#include "sections/card_editor/StyleSelectorController.h"
#include "ui/text_field.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class SPEditorController;

// The opener of the item editor. After a save it stores the item and closes the editor with
// close_view; a delete is reported while the editor still lives, which then closes itself.
class SPEditorDelegate {
  public:
    virtual ~SPEditorDelegate() = default;
    virtual void spEditor_editSpEditorObj(SPEditorController& editor,
                                          std::shared_ptr<StylePriceEditorObject> item) = 0;
    virtual void spEditor_deleteSpEditorObj(SPEditorController& editor,
                                            std::shared_ptr<StylePriceEditorObject> item) = 0;
};

// Edits one style-price item: the price per unit of 2 or 4 hours, the follow-on price and the
// styles. Typed prices reach the item only on a valid save; a unit chosen in the picker is
// written at once. The editor keeps itself alive while shown.
class SPEditorController : public ui::ViewController,
                           public ui::TextFieldDelegate,
                           public GRPickerViewDelegate,
                           public StyleSelectorDelegate {
  public:
    enum Type { Main = 0, Other = 1, New = 2 };
    static constexpr const char* kIncompleteNotice = "请完成信息后再保存";
    static constexpr const char* kPriceRangeNotice = "价格不得小于10或大于10000";
    static constexpr const char* kWholePriceNotice = "价格不允许输入小数点";
    static constexpr const char* kMainEmptyNotice = "主风格及价格不能为空";
    static constexpr const char* kUnits[2] = {"元/2小时", "元/4小时"};

    void initWithData(std::shared_ptr<SPEditorData> data);
    static std::shared_ptr<SPEditorController> create(std::shared_ptr<SPEditorData> data);

    const std::weak_ptr<SPEditorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<SPEditorDelegate> delegate) { delegate_ = std::move(delegate); }
    int editorType() const { return editorType_; }
    // The opener's number of the item: 0 main, N the other item N, the count for a new one.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::shared_ptr<StylePriceEditorObject>& spEditorObj() const { return spEditorObj_; }
    const std::string& selectedStyle() const { return selectedStyle_; }
    bool isFirstSaveMainStyle() const { return isFirstSaveMainStyle_; }

    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
    // Row 0 price, 1 follow-on price, 2 styles.
    const std::shared_ptr<ui::TextField>& field(int row) const { return fields_[std::size_t(row)]; }
    const std::shared_ptr<ui::Label>& unitLabel() const { return unitLabel_; }
    const std::shared_ptr<ui::Button>& unitButton() const { return unitButton_; }
    const std::shared_ptr<ui::Button>& styleButton() const { return styleButton_; }
    // Null for the main item.
    const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
    // The picker or chooser open over the editor, if any.
    const std::shared_ptr<GRPickerViewController>& unitPicker() const { return unitPicker_; }
    const std::weak_ptr<StyleSelectorController>& styleChooser() const { return styleChooser_; }

    void clickUnit();
    void clickStyle();
    void clickToSave();
    void clickBack();
    void clickDelete();
    // Takes the editor off the screen and lets go of it once the current event has finished.
    void close_view();

    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    void pickerControllerDidCancel(GRPickerViewController& picker) override;
    void pickerController_selectObject(GRPickerViewController& picker,
                                       std::shared_ptr<GRPickerObject> object) override;
    void styleSelector_selectStyle(StyleSelectorController& sheet,
                                   const std::string& styles) override;

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    void initTopBar();
    void initContentView();
    void closeUnitPicker();
    // The fields trimmed and written back; false when any is then empty.
    bool trimFields();
    void closeKeyboard();

    std::weak_ptr<SPEditorDelegate> delegate_;
    int editorType_ = Main;
    int tag_ = 0;
    std::shared_ptr<StylePriceEditorObject> spEditorObj_;
    std::vector<std::string> styleForSelectArr_;
    std::vector<std::string> styleBeSelectedArr_;
    std::string selectedStyle_;
    bool isFirstSaveMainStyle_ = false;

    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> saveButton_;
    std::array<std::shared_ptr<ui::TextField>, 3> fields_;
    std::shared_ptr<ui::Label> unitLabel_;
    std::shared_ptr<ui::Button> unitButton_;
    std::shared_ptr<ui::Button> styleButton_;
    std::shared_ptr<ui::Button> deleteButton_;
    std::shared_ptr<GRPickerViewController> unitPicker_;
    std::weak_ptr<StyleSelectorController> styleChooser_;
    std::shared_ptr<SPEditorController> self_;
};

}  // namespace zorvan
