#pragma once

#include <memory>
#include <string>

#include "fnd/selector_table.h"
#include "service/ModelCardEditorObject.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class InfoEditorController;

// The model card editor's side of the info page; a method it does not override is a tap that
// does nothing. The texts are those the page shows (height and weight without their unit).
class InfoEditorDelegate {
  public:
    virtual ~InfoEditorDelegate() = default;
    virtual void infoEditorSelectHeadImage(InfoEditorController&) {}
    virtual void infoEditor_editName(InfoEditorController&, const std::string&) {}
    virtual void infoEditor_selectSex(InfoEditorController&, const std::string&) {}
    virtual void infoEditor_selectCity(InfoEditorController&, const std::string&) {}
    virtual void infoEditor_editHeight(InfoEditorController&, const std::string&) {}
    virtual void infoEditor_editWeight(InfoEditorController&, const std::string&) {}
    virtual void infoEditor_selectChestCup(InfoEditorController&, const std::string&) {}
    virtual void infoEditor_editBWH(InfoEditorController&, const std::string&) {}
    virtual void infoEditor_editRemark(InfoEditorController&, const std::string&) {}
};

// The second page of the model card editor: head picture, nickname, sex, city, figure and
// remark of the editor's own record. Every tap becomes one delegate call; the page itself
// writes only the defaults of a blank sex ("女") and a blank city ("101029001") into the record.
// Any picture arrival reloads it, so a downloaded head picture shows.
class InfoEditorController : public ui::ViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
  public:
    static constexpr int kHeadButtonTag = 300, kHeadImageTag = 301;
    static constexpr int kNameRowTag = 30, kSexRowTag = 31, kCityRowTag = 32, kRowValueTag = 55;
    static constexpr int kHeightTag = 70, kWeightTag = 71, kChestCupTag = 72, kBWHTag = 73;
    static constexpr int kFigureValueTag = 95;
    static constexpr int kRemarkButtonTag = 110, kRemarkLabelTag = 115;
    static constexpr const char* kDefaultSex = "女";
    static constexpr const char* kDefaultLocationId = "101029001";

    ~InfoEditorController() override;

    const std::weak_ptr<InfoEditorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<InfoEditorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ModelCardEditorObject>& editorObj() const { return editorObj_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::View>& headBarView() const { return headBarView_; }
    const std::shared_ptr<ui::View>& nscBarView() const { return nscBarView_; }
    const std::shared_ptr<ui::View>& figureBarView() const { return figureBarView_; }
    const std::shared_ptr<ui::View>& remarkBarView() const { return remarkBarView_; }
    // The value label of a row (30-32) or figure button (70-73), or the remark label (110).
    std::shared_ptr<ui::Label> valueLabel(int tag) const;

    // Nothing for a null record.
    void reloadInfoDataWithObject(std::shared_ptr<ModelCardEditorObject> record);

    void clickHead();
    void clickRow(int tag);
    void clickName() { clickRow(kNameRowTag); }
    void clickSex() { clickRow(kSexRowTag); }
    void clickCity() { clickRow(kCityRowTag); }
    void clickHeight() { clickRow(kHeightTag); }
    void clickWeight() { clickRow(kWeightTag); }
    void clickChestCup() { clickRow(kChestCupTag); }
    void clickBWH() { clickRow(kBWHTag); }
    void clickRemark() { clickRow(kRemarkButtonTag); }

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
    void refreshHead();
    void refreshNameSexCity();
    void refreshFigure();
    void refreshRemark();
    float remarkLabelHeight() const;

    std::weak_ptr<InfoEditorDelegate> delegate_;
    std::shared_ptr<ModelCardEditorObject> editorObj_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> headBarView_;
    std::shared_ptr<ui::View> nscBarView_;
    std::shared_ptr<ui::View> figureBarView_;
    std::shared_ptr<ui::View> remarkBarView_;
};

}  // namespace zorvan
