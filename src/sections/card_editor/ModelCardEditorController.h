/*
 * Declares the screen that edits a model's own card, built on card_editor_base, which supplies the
 * loaded card as editorObj(), and on the delegate interface of each page, picker, sheet and small
 * editor it opens. The three pages report what the user tapped through their delegate methods. The
 * controller answers by creating the right picker or editor, making itself that editor's weak
 * delegate and laying its view over its own. When an answer comes back, the controller writes the
 * value into editorObj() and reloads the page that shows it. Each of these callbacks does nothing
 * while no card is loaded.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/GRPickerViewController.h"
#include "sections/card_editor/BWHEditorViewController.h"
#include "sections/card_editor/CreditReqEditorController.h"
#include "sections/card_editor/GREditorViewController.h"
#include "sections/card_editor/InfoEditorController.h"
#include "sections/card_editor/ModelCardEditorData.h"
#include "sections/card_editor/NameEditorController.h"
#include "sections/card_editor/RemarkEditorController.h"
#include "sections/card_editor/SPEditorController.h"
#include "sections/card_editor/StylePriceEditorController.h"
#include "sections/card_editor/WorksEditorController.h"
#include "sections/card_editor/card_editor_base.h"

namespace ui {
// Only these forward declarations are needed, because the ui types appear here only inside
// shared_ptr.
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The screen on which a model edits her own card: it loads the card record, shows it on three
// pages chosen from a bottom bar (works 5000, info 5001, styles and prices 5002), opens the
// pickers, sheets and small editors of single fields over itself, checks the card and saves
// it. It leaves only once the service has confirmed a save (or, from the card, when the user
// drops unsaved edits); a refused save keeps the edits on screen.
class ModelCardEditorController : public card_editor_base,
                                  public WorksEditorDelegate,
                                  public InfoEditorDelegate,
                                  public StylePriceEditorDelegate,
                                  public GRPickerViewDelegate,
                                  public GREditorViewDelegate,
                                  public BWHEditorDelegate,
                                  public NameEditorDelegate,
                                  public RemarkEditorDelegate,
                                  public CreditReqEditorDelegate,
                                  public SPEditorDelegate {
  public:
    // The parameter names of bottomButton and showWhichEditor show that these page tags are what
    // those two take.
    static constexpr int kWorksPage = 5000, kInfoPage = 5001, kStylePricePage = 5002;
    // openPicker stamps this tag on the picker, and pickerController_selectObject reads it back to
    // choose the fields. SexPicker writes the key to sex, CityPicker turns key and value into a
    // location id, ChestCupPicker writes the key to chest inch and the value to cup, and
    // PeoplePicker writes the key to the date number.
    enum PickerTag { SexPicker = 0, CityPicker = 1, ChestCupPicker = 2, PeoplePicker = 3 };
    static constexpr int DeleteWorkAlert = 1;
    // leaveMessage() returns this text to the base class.
    static constexpr const char* kLeaveMessage = "您还未保存模特卡的编辑，是否要保存本次修改？";
    // stylePriceEditor_addMoreWithForbidStyleArr shows this notice instead of opening an item
    // editor when StylePriceEditorController::hasFreeStyle finds no style left.
    static constexpr const char* kNoFreeStyleNotice = "风格已选完，不允许添加";

    ~ModelCardEditorController() override;
    // Builds the screen, shows the works page and starts loading the card.
    void initWithData(std::shared_ptr<ModelCardEditorData> data);

    // The screen's input data, as handed to initWithData or setData.
    const std::shared_ptr<ModelCardEditorData>& data() const { return data_; }
    void setData(std::shared_ptr<ModelCardEditorData> value) { data_ = std::move(value); }

    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBarView_; }
    const std::shared_ptr<ui::Label>& topTitleLabel() const { return topTitleLabel_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<ui::ImageView>& bottomBarView() const { return bottomBarView_; }
    std::shared_ptr<ui::Button> bottomButton(int pageTag) const;
    const std::shared_ptr<ui::View>& worksPage() const { return worksPage_; }
    const std::shared_ptr<WorksEditorController>& worksEditor() const { return worksEditor_; }
    const std::shared_ptr<InfoEditorController>& infoEditor() const { return infoEditor_; }
    const std::shared_ptr<StylePriceEditorController>& stylePriceEditor() const {
        return stylePriceEditor_;
    }
    // The picker or number sheet now over the editor, if any.
    const std::shared_ptr<GRPickerViewController>& picker() const { return picker_; }
    // The height or weight sheet now open; its editor tag is 0 for height and 1 for weight.
    const std::shared_ptr<GREditorViewController>& numberSheet() const { return numberSheet_; }
    // The sheet that edits chest, waist and hip together, preset from the card.
    const std::shared_ptr<BWHEditorViewController>& bwhSheet() const { return bwhSheet_; }
    // The style-price item editor last opened, while it lives.
    std::shared_ptr<SPEditorController> itemEditor() const { return itemEditor_.lock(); }
    void showWhichEditor(int pageTag);
    void reloadAllData();
    void downloadImageWithUrl(const std::string& url);

    // Works page and the head picture.
    void worksEditorUploadCover(WorksEditorController&) override;
    void worksEditorUploadPicture(WorksEditorController&) override;
    void worksEditor_deletePicture(WorksEditorController&, const std::string& address) override;
    void infoEditorSelectHeadImage(InfoEditorController&) override;
    // Info page.
    void infoEditor_editName(InfoEditorController&, const std::string& name) override;
    void infoEditor_selectSex(InfoEditorController&, const std::string&) override;
    void infoEditor_selectCity(InfoEditorController&, const std::string&) override;
    void infoEditor_editHeight(InfoEditorController&, const std::string& shown) override;
    void infoEditor_editWeight(InfoEditorController&, const std::string& shown) override;
    void infoEditor_selectChestCup(InfoEditorController&, const std::string&) override;
    void infoEditor_editBWH(InfoEditorController&, const std::string&) override;
    void infoEditor_editRemark(InfoEditorController&, const std::string& remark) override;
    // Style-price page.
    void stylePriceEditor_selectCreditReqGrade(StylePriceEditorController&,
                                               const std::string& grade) override;
    // The int argument is ignored; the picker is preset from the card's own date number.
    void stylePriceEditor_selectDateNum(StylePriceEditorController&, int) override;
    // A cell tagged 0 edits the main item. A cell tagged k edits the k-th other item.
    void stylePriceEditor_forCell_editStylePrice(
        StylePriceEditorController&, StylePriceCell& cell,
        std::shared_ptr<StylePriceEditorObject> item) override;
    // `taken` lists the styles already in use; the new item's editor must not offer them again.
    void stylePriceEditor_addMoreWithForbidStyleArr(StylePriceEditorController&,
                                                    const std::vector<std::string>& taken) override;
    // Pickers, sheets and small editors.
    void pickerControllerDidCancel(GRPickerViewController& picker) override;
    void pickerController_selectObject(GRPickerViewController& picker,
                                       std::shared_ptr<GRPickerObject> object) override;
    void editorControllerDidCancel(GREditorViewController& sheet) override;
    void editorController_editorString(GREditorViewController& sheet,
                                       const std::string& text) override;
    void bwhEditorViewDidCancel(BWHEditorViewController& sheet) override;
    void bwhEditorView_editBWH(BWHEditorViewController& sheet,
                               std::shared_ptr<BWHEditorObject> bwh) override;
    void nameEditor_editorName(NameEditorController& editor, const std::string& name) override;
    void remarkEditor_editorRemark(RemarkEditorController& editor,
                                   const std::string& remark) override;
    void creditReqEditor_selectCreditGrade(CreditReqEditorController& sheet, int grade) override;
    void spEditor_editSpEditorObj(SPEditorController& editor,
                                  std::shared_ptr<StylePriceEditorObject> item) override;
    void spEditor_deleteSpEditorObj(SPEditorController& editor,
                                    std::shared_ptr<StylePriceEditorObject> item) override;
    // selectors() returns this one static table for every instance.
    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  protected:
    std::optional<std::string> saveRefusal() const override;
    const char* leaveMessage() const override { return kLeaveMessage; }
    int editorEntry() const override;
    void prepareLoadedCard(ModelCardEditorObject& card) override;
    void cardLoaded(const std::shared_ptr<ModelCardEditorObject>& card) override;

  private:
    void buildTopBar();
    void buildBottomBar();
    void buildPages();
    void clickBottomBar(ui::Button& button);
    // Any open picker is closed first, so at most one picker is held in picker_ at a time.
    void openPicker(int tag, std::shared_ptr<GRPickerViewController> picker);
    void closePicker();
    // `type` becomes the sheet's editor tag: 0 for height, 1 for weight.
    void openNumberSheet(int type, const std::string& shown);
    // `tag` is the item's position: 0 for the main item, k for the k-th other item. For a new item
    // it is the count of other items.
    void openItemEditor(std::shared_ptr<StylePriceEditorObject> item,
                        std::vector<std::string> taken, int type, int tag);
    // Adds the sheet's view as a subview of this controller's view, so it lies above the pages.
    void showOver(const std::shared_ptr<ui::View>& sheet);

    std::shared_ptr<ModelCardEditorData> data_;
    std::shared_ptr<ui::ImageView> topBarView_;
    std::shared_ptr<ui::Label> topTitleLabel_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> doneButton_;
    std::shared_ptr<ui::ImageView> bottomBarView_;
    std::shared_ptr<ui::View> worksPage_;
    std::shared_ptr<WorksEditorController> worksEditor_;
    std::shared_ptr<InfoEditorController> infoEditor_;
    std::shared_ptr<StylePriceEditorController> stylePriceEditor_;
    // These are strong references released through fnd::RunLoop::releaseLater. The sheets are
    // owned here because the controller keeps them between their opening and their answer.
    std::shared_ptr<GRPickerViewController> picker_;
    std::shared_ptr<GREditorViewController> numberSheet_;
    std::shared_ptr<BWHEditorViewController> bwhSheet_;
    // A weak reference: item editors remove themselves with close_view, and this handle only
    // observes them.
    std::weak_ptr<SPEditorController> itemEditor_;
};

}  // namespace zorvan
