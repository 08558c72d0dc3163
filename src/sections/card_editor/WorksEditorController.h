#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "sections/card_editor/WorksEditorIcon.h"
#include "service/ModelCardEditorObject.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace zorvan {

class WorksEditorController;

// The model card editor's side of the works page; a method not overridden does nothing.
class WorksEditorDelegate {
  public:
    virtual ~WorksEditorDelegate() = default;
    virtual void worksEditorUploadCover(WorksEditorController&) {}
    virtual void worksEditorUploadPicture(WorksEditorController&) {}
    virtual void worksEditor_deletePicture(WorksEditorController&, const std::string&) {}
};

// The first page of the model card editor: the cover and the grid of works of the editor's own
// record. It only shows the record and reports taps; any picture arrival reloads it, so a
// downloaded work shows.
class WorksEditorController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public WorksEditorIconDelegate {
  public:
    static constexpr float kCoverBlock = 370;
    static constexpr int kMaxWorks = 15;
    static constexpr const char* kCountFormat = "要求上传本人作品(%d/%d)";
    static constexpr const char* kOrderNote = "新上传作品靠前显示";

    // Rows of the grid for n works: the add tile comes first while there are 14 or fewer.
    static int gridRows(std::size_t works);
    // Height of the works block: the heading and the rows.
    static float worksBlockHeight(std::size_t works) { return 30 + 210.0f * gridRows(works); }
    // Rebuilds a works grid into `block` (design units, heading at its top, tiles from y
    // `tilesTop`): removes the views listed in `built`, then lists the new heading and tiles.
    static void buildWorksGrid(ui::View& block, const ModelCardEditorObject& record, float tilesTop,
                               const std::weak_ptr<WorksEditorIconDelegate>& owner,
                               std::vector<std::shared_ptr<ui::View>>& built);

    // The cover block (370 high): its heading, the rounded add button with the cover picture
    // above it (taking no touches) and the note to its right. The add button sends `action`.
    struct CoverBlock {
        std::shared_ptr<ui::View> view;
        std::shared_ptr<ui::Button> addBtn;
        std::shared_ptr<ui::ImageView> coverImgView;
    };
    static CoverBlock makeCoverBlock(const std::string& note,
                                     const std::shared_ptr<fnd::Object>& target,
                                     const std::string& action);

    ~WorksEditorController() override;

    const std::weak_ptr<WorksEditorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WorksEditorDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ModelCardEditorObject>& editorObj() const { return editorObj_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::View>& coverBarView() const { return coverBarView_; }
    const std::shared_ptr<ui::View>& worksBarView() const { return worksBarView_; }
    const std::vector<std::shared_ptr<ui::View>>& worksIconArray() const { return worksIconArray_; }
    // The grid's tiles, in slot order.
    std::vector<std::shared_ptr<WorksEditorIcon>> tiles() const;
    const std::shared_ptr<ui::Button>& addBtn() const { return addBtn_; }
    const std::shared_ptr<ui::ImageView>& coverImgView() const { return coverImgView_; }

    // Nothing for a null record.
    void reloadWorksDataWithObject(std::shared_ptr<ModelCardEditorObject> record);
    void clickAddCover();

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
    void viewDidLoad() override;

  private:
    void buildBlocks(ui::View& content);
    void refreshCover();
    std::size_t worksCount() const { return editorObj_ ? editorObj_->worksArray().size() : 0; }

    std::weak_ptr<WorksEditorDelegate> delegate_;
    std::shared_ptr<ModelCardEditorObject> editorObj_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> coverBarView_;
    std::shared_ptr<ui::View> worksBarView_;
    std::vector<std::shared_ptr<ui::View>> worksIconArray_;
    std::shared_ptr<ui::Button> addBtn_;
    std::shared_ptr<ui::ImageView> coverImgView_;
};

}  // namespace zorvan
