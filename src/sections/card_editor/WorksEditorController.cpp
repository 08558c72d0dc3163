/*
 * Shows the works page of the card editor as one table row that holds the cover block and, below
 * it, a grid of work tiles. viewDidLoad installs the table, and reloadWorksDataWithObject stores
 * the record and reloads it. Each time the row is served, the cover image is refreshed and the
 * grid is rebuilt from the record's worksArray, with an empty add slot first while room remains.
 * Taps on the cover button and on the tiles become single calls to the delegate.
 */
#include "sections/card_editor/WorksEditorController.h"

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/notification_center.h"
#include "fnd/thread_check.h"
#include "kit/create_active_factory.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "sections/card_editor/editor_views.h"
#include "service/picture_download.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// The extra design units added below the works grid in the row height.
constexpr float kBottomSpace = 100;
constexpr const char* kCoverNote =
    "封面照片用于首页及专题页等展示位置的呈现，上传上半身近照、像素高一点的照片会更好看，更容易被摄"
    "影"
    "师约拍哦。";

}  // namespace

// gridRows gives the rows that buildWorksGrid lays out: an add slot is counted while the count is
// below kMaxWorks, and it is dropped at the cap. For example, 2 works make 3 tiles and (2 / 3) + 1
// = 1 row, while 3 works make 4 tiles and 2 rows.
int WorksEditorController::gridRows(std::size_t works) {
    const std::size_t n = works >= std::size_t(kMaxWorks) ? works - 1 : works;
    return int(n / 3) + 1;
}

void WorksEditorController::buildWorksGrid(ui::View& block, const ModelCardEditorObject& record,
                                           float tilesTop,
                                           const std::weak_ptr<WorksEditorIconDelegate>& owner,
                                           std::vector<std::shared_ptr<ui::View>>& built) {
    // Views from the previous build are removed first, so a rebuild does not stack duplicate tiles
    // and labels.
    for (const auto& view : built)
        view->removeFromSuperview();
    built.clear();
    const auto& works = record.worksArray();
    // The header shows the current count against record.pictureNum() through kCountFormat, with
    // kOrderNote right-aligned beside it.
    auto count = editor_label({20, 0, 500, 30},
                              fnd::format(kCountFormat, int(works.size()), record.pictureNum()), 28,
                              gfx::Color::white(0.4f));
    auto note = editor_label({640 - 20 - 300, 0, 300, 30}, kOrderNote, 20, gfx::Color::white(0.67f),
                             gfx::TextAlignment::Right);
    for (const auto& label : {count, note}) {
        block.addSubview(label);
        built.push_back(label);
    }
    std::vector<std::string> slots;
    // An empty name marks the add slot, and it is placed before the works only while fewer than
    // kMaxWorks exist.
    if (works.size() < std::size_t(kMaxWorks)) slots.emplace_back();
    slots.insert(slots.end(), works.begin(), works.end());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto tile = WorksEditorIcon::create(
            factory::set_sub_frame({20 + 210.0f * float(i % 3), tilesTop + 210.0f * float(i / 3),
                                    WorksEditorIcon::kSide, WorksEditorIcon::kSide}));
        tile->setDelegate(owner);
        tile->setImage(WorksEditorIcon::localImage(slots[i]));
        tile->setImageStr(slots[i]);
        // The first tile gets no default image. When the grid is full it holds the first work, and
        // its delete flag is set only if that name is non-empty.
        if (i == 0) {
            tile->setIsShowDefaultImg(false);
            if (works.size() == std::size_t(kMaxWorks) && !slots[0].empty())
                tile->setIsShowDeleteImg(true);
        } else {
            tile->setIsShowDefaultImg(true);
        }
        block.addSubview(tile);
        built.push_back(tile);
    }
}

WorksEditorController::~WorksEditorController() {
    // Stops notifications and unhooks the table, so neither calls back into a controller that is
    // being destroyed.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

void WorksEditorController::viewDidLoad() {
    tableView_ = install_editor_page_table(
        std::static_pointer_cast<WorksEditorController>(shared_from_this()));
}

void WorksEditorController::reloadWorksDataWithObject(
    std::shared_ptr<ModelCardEditorObject> record) {
    FND_ASSERT_MAIN_THREAD();
    // A null record leaves the page and its old record unchanged.
    if (!record) return;
    editorObj_ = std::move(record);
    // view() is called before tableView_ is used, because tableView_ is only assigned in
    // viewDidLoad.
    view();
    tableView_->reloadData();
}

std::vector<std::shared_ptr<WorksEditorIcon>> WorksEditorController::tiles() const {
    std::vector<std::shared_ptr<WorksEditorIcon>> out;
    for (const auto& view : worksIconArray_)
        if (auto tile = std::dynamic_pointer_cast<WorksEditorIcon>(view)) out.push_back(tile);
    return out;
}

int WorksEditorController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // The whole page is a single row, so its height must cover both blocks.
    return 1;
}

std::optional<float> WorksEditorController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return design_units(kCoverBlock + worksBlockHeight(worksCount()) + kBottomSpace);
}

std::shared_ptr<ui::TableViewCell> WorksEditorController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath&) {
    // buildBlocks is passed as the cell's content builder; it creates the cover and works views
    // that are then filled below.
    auto cell = editor_page_cell(table, [this](ui::View& content) { buildBlocks(content); });
    // Without a record, the cell is returned as built, with no cover image and no grid.
    if (editorObj_) {
        refreshCover();
        worksBarView_->setFrame(factory::set_sub_frame(
            {0, kCoverBlock, 640, worksBlockHeight(editorObj_->worksArray().size())}));
        // The tiles start 50 units down, which leaves room for the count and order labels at the
        // top of the block.
        buildWorksGrid(*worksBarView_, *editorObj_, 50,
                       std::weak_ptr<WorksEditorIconDelegate>(
                           std::static_pointer_cast<WorksEditorController>(shared_from_this())),
                       worksIconArray_);
    }
    return cell;
}

WorksEditorController::CoverBlock WorksEditorController::makeCoverBlock(
    const std::string& note, const std::shared_ptr<fnd::Object>& target,
    const std::string& action) {
    CoverBlock block;
    block.view = fnd::make<ui::View>(factory::set_sub_frame({0, 0, 640, kCoverBlock}));
    block.view->setBackgroundColor(gfx::Color::clearColor());
    block.view->addSubview(
        editor_label({20, 30, 300, 30}, "上传封面", 28, gfx::Color::white(0.4f)));
    auto box = fnd::make<ui::View>(factory::set_sub_frame({20, 80, 190, 250}));
    box->layer().setCornerRadius(design_units(8));
    box->layer().setMasksToBounds(true);
    block.addBtn = fnd::make<ui::Button>(factory::set_sub_frame({0, 10, 180, 180}));
    block.addBtn->setImage_forState(gfx::Image::named("WorksEditorAddNormal.png"),
                                    ui::ControlState::Normal);
    block.addBtn->setImage_forState(gfx::Image::named("WorksEditorAddHover.png"),
                                    ui::ControlState::Highlighted);
    block.addBtn->addTarget(target, action, ui::ControlEvent::TouchUpInside);
    box->addSubview(block.addBtn);
    // The picture box is laid over the add button with touches turned off, so taps are left to the
    // button beneath it.
    auto pictureBox = fnd::make<ui::View>(factory::set_sub_frame({0, 10, 180, 240}));
    pictureBox->layer().setCornerRadius(design_units(8));
    pictureBox->layer().setMasksToBounds(true);
    pictureBox->setUserInteractionEnabled(false);
    block.coverImgView = fnd::make<ui::ImageView>(factory::set_sub_frame({0, 0, 180, 240}));
    block.coverImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    pictureBox->addSubview(block.coverImgView);
    box->addSubview(pictureBox);
    block.view->addSubview(box);
    auto label = editor_label({230, 0, 390, kCoverBlock}, note, 28, gfx::Color::white(0.67f));
    // Zero lines lets the cover note wrap over the block's full kCoverBlock height.
    label->setNumberOfLines(0);
    block.view->addSubview(label);
    return block;
}

void WorksEditorController::buildBlocks(ui::View& content) {
    // The button's action name must match the entry in table() for the tap to reach clickAddCover.
    auto cover = makeCoverBlock(kCoverNote, shared_from_this(), "clickAddCover:");
    coverBarView_ = cover.view;
    addBtn_ = cover.addBtn;
    coverImgView_ = cover.coverImgView;
    content.addSubview(coverBarView_);

    // The 240 height is only a starting size; each cellForRow call resets the frame from
    // worksBlockHeight.
    worksBarView_ = fnd::make<ui::View>(factory::set_sub_frame({0, kCoverBlock, 640, 240}));
    worksBarView_->setBackgroundColor(gfx::Color::clearColor());
    content.addSubview(worksBarView_);
}

void WorksEditorController::refreshCover() {
    // The cover view shows whatever localImage returns for the record's cover name.
    coverImgView_->setImage(WorksEditorIcon::localImage(editorObj_->coverImgStr()));
}

void WorksEditorController::clickAddCover() {
    fnd::withDelegate(delegate_,
                      [this](WorksEditorDelegate& d) { d.worksEditorUploadCover(*this); });
}

void WorksEditorController::worksIconUploadPicture(WorksEditorIcon&) {
    fnd::withDelegate(delegate_,
                      [this](WorksEditorDelegate& d) { d.worksEditorUploadPicture(*this); });
}

void WorksEditorController::worksIcon_deleteIconImage(WorksEditorIcon&,
                                                      const std::string& address) {
    fnd::withDelegate(delegate_, [this, &address](WorksEditorDelegate& d) {
        d.worksEditor_deletePicture(*this, address);
    });
}

const fnd::SelectorTable& WorksEditorController::table() {
    // This table maps the cover button's action to clickAddCover; tile taps reach this controller
    // through the WorksEditorIcon delegate instead.
    static const fnd::SelectorTable t =
        fnd::SelectorTable().add("clickAddCover:", &WorksEditorController::clickAddCover);
    return t;
}

}  // namespace zorvan
