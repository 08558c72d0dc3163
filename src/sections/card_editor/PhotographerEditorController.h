#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/GRPickerViewController.h"
#include "sections/card_editor/NameEditorController.h"
#include "sections/card_editor/PhotographerEditorData.h"
#include "sections/card_editor/RemarkEditorController.h"
#include "sections/card_editor/WorksEditorIcon.h"
#include "sections/card_editor/card_editor_base.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The screen on which a photographer edits her own card: head picture, nickname and city,
// remark, cover and works in one long row. It checks the card and saves it, and leaves only
// once the service has confirmed a save (or, from the card, when the user drops unsaved
// edits); a refused save keeps the edits on screen.
class PhotographerEditorController : public card_editor_base,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public GRPickerViewDelegate,
                                     public NameEditorDelegate,
                                     public RemarkEditorDelegate,
                                     public WorksEditorIconDelegate {
  public:
    static constexpr int kHeadButtonTag = 300, kHeadImageTag = 301;
    static constexpr int kNameRowTag = 30, kCityRowTag = 31, kRowValueTag = 55;
    static constexpr int kRemarkRowTag = 110, kRemarkLabelTag = 115;
    static constexpr int kCityPickerTag = 1;
    static constexpr const char* kLeaveMessage = "您还未保存摄影师卡的编辑，是否要保存本次修改？";

    ~PhotographerEditorController() override;
    // Builds the screen and starts loading the card.
    void initWithData(std::shared_ptr<PhotographerEditorData> data);

    const std::shared_ptr<PhotographerEditorData>& data() const { return data_; }
    void setData(std::shared_ptr<PhotographerEditorData> value) { data_ = std::move(value); }

    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<GRPickerViewController>& picker() const { return picker_; }
    // The works bar's tiles, in slot order; the value label of a row (30, 31) or the remark.
    std::vector<std::shared_ptr<WorksEditorIcon>> tiles() const;
    std::shared_ptr<ui::Label> valueLabel(int tag) const;
    // The first refusal of the three checks, or nothing when the card may be saved.
    static std::optional<std::string> firstFailure(const ModelCardEditorObject* card);

    void clickAddHead();
    void clickAddCover();
    void clickRow(ui::Button& row);

    void nameEditor_editorName(NameEditorController& editor, const std::string& name) override;
    void remarkEditor_editorRemark(RemarkEditorController& editor,
                                   const std::string& remark) override;
    void pickerControllerDidCancel(GRPickerViewController& picker) override;
    void pickerController_selectObject(GRPickerViewController& picker,
                                       std::shared_ptr<GRPickerObject> object) override;
    void worksIconUploadPicture(WorksEditorIcon&) override;
    void worksIcon_deleteIconImage(WorksEditorIcon&, const std::string& address) override;

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  protected:
    std::optional<std::string> saveRefusal() const override {
        return firstFailure(editorObj().get());
    }
    const char* leaveMessage() const override { return kLeaveMessage; }
    int editorEntry() const override { return data_ ? data_->editorEntry() : 0; }
    void cardLoaded(const std::shared_ptr<ModelCardEditorObject>& card) override;

  private:
    void buildTopBar();
    void buildBars(ui::View& content);
    void refresh();
    void reloadSoon();
    void reloadTable();
    void closePicker();
    float remarkHeight() const;
    std::shared_ptr<ui::Button> addRow(ui::View& bar, float y, float height, int tag,
                                       const std::string& name);

    std::shared_ptr<PhotographerEditorData> data_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> headBarView_;
    std::shared_ptr<ui::View> nscBarView_;
    std::shared_ptr<ui::View> remarkBarView_;
    std::shared_ptr<ui::View> coverBarView_;
    std::shared_ptr<ui::View> worksBarView_;
    std::shared_ptr<ui::ImageView> coverImgView_;
    std::vector<std::shared_ptr<ui::View>> worksIconArray_;
    std::shared_ptr<GRPickerViewController> picker_;
};

}  // namespace zorvan
