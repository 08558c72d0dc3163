#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "sections/card_editor/StylePriceCell.h"
#include "service/ModelCardEditorObject.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace zorvan {

class StylePriceEditorController;

// The model card editor's side of the style-price page; a method it does not override is a
// tap that does nothing.
class StylePriceEditorDelegate {
  public:
    virtual ~StylePriceEditorDelegate() = default;
    virtual void stylePriceEditor_selectCreditReqGrade(StylePriceEditorController&,
                                                       const std::string& /*creditReq*/) {}
    virtual void stylePriceEditor_selectDateNum(StylePriceEditorController&, int /*dateNum*/) {}
    virtual void stylePriceEditor_forCell_editStylePrice(
        StylePriceEditorController&, StylePriceCell& /*cell*/,
        std::shared_ptr<StylePriceEditorObject> /*item*/) {}
    virtual void stylePriceEditor_addMoreWithForbidStyleArr(
        StylePriceEditorController&, const std::vector<std::string>& /*forbidden*/) {}
};

// The third page of the model card editor: the credit grade asked of photographers, the most
// people per shoot, and the style-price blocks (main first, then the others) with the button
// that adds another item. It shows the editor's own record and turns every tap into one call
// to its delegate; the blocks are rebuilt from the record on every refresh.
class StylePriceEditorController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public StylePriceCellDelegate {
  public:
    using Texts = std::vector<std::string>;
    static constexpr int kCreditButtonTag = 50;
    static constexpr int kCreditLabelTag = 55;
    static constexpr int kPeopleButtonTag = 70;
    static constexpr int kPeopleLabelTag = 75;
    static constexpr int kMainBlockTag = 95;
    static constexpr int kOtherBlockTag = 130;
    static constexpr const char* kOtherTitleFormat = "其它价格及风格%d";

    ~StylePriceEditorController() override;

    const std::weak_ptr<StylePriceEditorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<StylePriceEditorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ModelCardEditorObject>& editorObj() const { return editorObj_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::View>& creditBarView() const { return creditBarView_; }
    const std::shared_ptr<ui::View>& dateNumBarView() const { return dateNumBarView_; }
    const std::shared_ptr<ui::View>& stylePriceBarView() const { return stylePriceBarView_; }
    // The blocks and, last, the add button, as now on the bar.
    const std::vector<std::shared_ptr<ui::View>>& allSpCellArr() const { return allSpCellArr_; }
    const Texts& addBtnForbidArr() const { return addBtnForbidArr_; }
    const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }
    std::vector<std::shared_ptr<StylePriceCell>> blocks() const;

    // Nothing for a null record.
    void reloadStylePriceDataWithObject(std::shared_ptr<ModelCardEditorObject> record);

    // The title of the required grade: grade g (1 to 3, within the titles given; the three
    // standard titles when none) else the first standard title.
    static std::string creditText(const std::string& creditReq,
                                  const ModelCardEditorObject::CreditTexts& texts);
    // The names a block may not take: for the main block (`other` < 0) those of every other
    // item; for other item `other` those of the main item and of every other item but it.
    static Texts forbiddenStyles(const ModelCardEditorObject& record, int other);
    // True while some offered style is taken by no item, so another item can be added.
    static bool hasFreeStyle(const Texts& offered, const Texts& taken);

    void clickCredit();
    void clickDateNum();
    void clickAdd();
    void stylePriceCell_editStylePriceObj(StylePriceCell& cell,
                                          std::shared_ptr<StylePriceEditorObject> item) override;

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  protected:
    void viewDidLoad() override;

  private:
    void buildBars(ui::View& content);
    void refreshCredit();
    void refreshPeople();
    void rebuildStylePriceBar();
    float stylePriceBarHeight() const;

    std::weak_ptr<StylePriceEditorDelegate> delegate_;
    std::shared_ptr<ModelCardEditorObject> editorObj_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> creditBarView_;
    std::shared_ptr<ui::View> dateNumBarView_;
    std::shared_ptr<ui::View> stylePriceBarView_;
    std::vector<std::shared_ptr<ui::View>> allSpCellArr_;
    Texts addBtnForbidArr_;
    std::shared_ptr<ui::Button> addButton_;
};

}  // namespace zorvan
