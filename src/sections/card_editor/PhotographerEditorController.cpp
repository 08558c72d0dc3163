/*
 * Runs the photographer's card editor as one table row that holds the whole page. initWithData
 * builds the table and the top bar, sets up picture upload and then loads the card; cardLoaded
 * queues downloads for pictures not yet stored locally. Each cell build creates fresh bars with
 * buildBars, and refresh then fills and positions them from the loaded record. The name, remark
 * and city editors, picture uploads and finished downloads all change the record or files and call
 * reloadSoon, which rebuilds the row on a later main-queue turn. Before a save, firstFailure
 * decides whether the card may go.
 */
#include "sections/card_editor/PhotographerEditorController.h"

#include <filesystem>

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "kit/GRLabelTool.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/card_editor/CityPickerController.h"
#include "sections/card_editor/WorksEditorController.h"
#include "sections/card_editor/card_editor_save.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "sections/card_editor/editor_views.h"
#include "service/GRRequestUtility.h"
#include "service/PostEditorRespObject.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "service/picture_download.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Design units on a 640-wide layout: head bar, one list row, the gap before the remark, the cover
// block, and extra room below the works.
constexpr float kPhotographerHeadBar = 290, kRow = 90, kPhotographerGap = 30, kCoverBar = 370,
                kExtra = 160;
constexpr const char* kPhotographerCoverNote =
    "封面照片用于首页及专题页等展示位置的呈现，上传个人真实写照更能代表你的诚意，更容易约拍成功哦"
    "。";

// Space and tab only: a line break is not trimmed away.
std::string trimSpacesAndTabs(const std::string& text) {
    // Example: "  ab\t" gives first 2 and last 3, so substr(2, 2) is "ab". A text of only spaces
    // and tabs returns empty.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// Stops the download notifications and clears the table's data source and delegate, so nothing
// from the table or the notification center reaches this controller once it is gone.
PhotographerEditorController::~PhotographerEditorController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

void PhotographerEditorController::initWithData(std::shared_ptr<PhotographerEditorData> data) {
    // A null record is replaced by a default one, so data_ is never null after this and
    // editorEntry reads 0.
    data_ = data ? std::move(data) : fnd::make<PhotographerEditorData>();
    view()->setFrame(ui::Screen::main().bounds());
    view()->setBackgroundColor(gfx::Color::whiteColor());
    auto self = std::static_pointer_cast<PhotographerEditorController>(shared_from_this());
    // Every written-picture notification schedules a reload, which redraws the head, cover and
    // works from the new local files.
    fnd::NotificationCenter::defaultCenter().observe(self, picture_download::kWrittenNotification,
                                                     &PhotographerEditorController::reloadSoon);
    const gfx::Rect screen = view()->bounds();
    const float top = editor_sheet_bar_bottom();
    // The table starts below the sheet bar; its height is clamped at zero when the bar reaches
    // below the screen.
    tableView_ = editor_page_table({0, top, screen.width(), std::max(0.f, screen.height() - top)});
    // Held as weak pointers, so the table does not keep this controller alive.
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    buildTopBar();

    setPictureUpload(card_picture_upload::create(std::weak_ptr<ui::ViewController>(self)));
    // The table follows the record on the next main-queue turn, from the local copies.
    pictureUpload()->setOnApplied(fnd::bindWeak(self, &PhotographerEditorController::reloadSoon));
    // Runs last because cardLoaded calls tableView_->reloadData, so the table and the upload
    // helper must already exist.
    loadCard();
}

void PhotographerEditorController::buildTopBar() {
    // The back and save selectors are not added in table() here; they resolve through the base
    // table it chains to.
    auto bar = add_editor_sheet_bar(*view(), "编辑我的摄影师卡", shared_from_this(),
                                    "close_view:", "comitAllInfo:");
    backButton_ = bar.back;
    setBackButton(backButton_);
    doneButton_ = bar.save;
    // Images are cleared for both states so the save button shows only the text "完成".
    doneButton_->setImage_forState(nullptr, ui::ControlState::Normal);
    doneButton_->setImage_forState(nullptr, ui::ControlState::Highlighted);
    doneButton_->setTitle_forState("完成", ui::ControlState::Normal);
    doneButton_->setTitleColor_forState(gfx::Color::rgb255(255, 73, 120), ui::ControlState::Normal);
    doneButton_->setTitleColor_forState(gfx::Color::rgb255(255, 73, 120, 128),
                                        ui::ControlState::Highlighted);
    doneButton_->titleLabel()->setFont(gfx::Font::systemFont(design_units(32)));
}

void PhotographerEditorController::cardLoaded(const std::shared_ptr<ModelCardEditorObject>& card) {
    if (card) {
        // Collects the cover, the head and every works address. Empty addresses are skipped, and
        // an address with no local image is queued for download; its written notification later
        // triggers reloadSoon.
        std::vector<std::string> addresses = {card->coverImgStr(), card->headImgStr()};
        addresses.insert(addresses.end(), card->worksArray().begin(), card->worksArray().end());
        for (const auto& address : addresses)
            if (!address.empty() && !WorksEditorIcon::localImage(address))
                net_word_img_down_load::share_instance()->add_run_queue_by_url(address);
    }
    // Reloads only when a record is loaded, whatever card was passed in.
    if (editorObj()) tableView_->reloadData();
}

// Posted to the main queue so the rebuild happens after the current handler returns. It is bound
// weakly, so nothing runs if the controller is gone by then.
void PhotographerEditorController::reloadSoon() {
    fnd::dispatch::async_main(fnd::bindWeak(weakSelf<PhotographerEditorController>(),
                                            &PhotographerEditorController::reloadTable));
}

void PhotographerEditorController::reloadTable() {
    tableView_->reloadData();
}

// Measures the remark 400 design units wide and at most 2000 tall, at size 28 with unlimited
// lines. The result is in screen units, which is why callers add it outside design_units. With no
// record it measures an empty text.
float PhotographerEditorController::remarkHeight() const {
    const std::string remark = editorObj() ? editorObj()->remark() : std::string();
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
               {design_units(400), design_units(2000)}, remark,
               gfx::Font::systemFont(design_units(28)), 0, gfx::TextAlignment::Right)
        .height;
}

int PhotographerEditorController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return 1;
}

std::optional<float> PhotographerEditorController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    // Example: the fixed parts add up to 290 + 2×90 + 370 + 30 + 160 = 1030 design units, plus the
    // works block. The remark height and 60 more are added so the row matches the remark row that
    // refresh sizes.
    const std::size_t works = editorObj() ? editorObj()->worksArray().size() : 0;
    return design_units(kPhotographerHeadBar + 2 * kRow + kCoverBar + 30 +
                        WorksEditorController::worksBlockHeight(works) + kExtra) +
           remarkHeight() + design_units(60);
}

std::shared_ptr<ui::TableViewCell> PhotographerEditorController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath&) {
    // Every cell request builds new bars and replaces the bar members. refresh runs only when a
    // record exists, because it reads editorObj without checking.
    auto cell = editor_page_cell(table, [this](ui::View& content) { buildBars(content); });
    if (editorObj()) refresh();
    return cell;
}

std::shared_ptr<ui::Button> PhotographerEditorController::addRow(ui::View& bar, float y,
                                                                 float height, int tag,
                                                                 const std::string& name) {
    // The frame is in design units. The tag is what clickRow switches on, and the caption always
    // uses kRow as its height, whatever height is passed.
    auto row = fnd::make<ui::Button>(factory::set_sub_frame({0, y, 640, height}));
    row->setTag(tag);
    row->setBackgroundColor(gfx::Color::whiteColor());
    row->addTarget(shared_from_this(), "clickRow:", ui::ControlEvent::TouchUpInside);
    row->addSubview(editor_label({30, 0, 120, kRow}, name, 32, gfx::Color::blackColor()));
    auto arrow = editor_arrow(kRow);
    arrow->setTag(1);
    row->addSubview(arrow);
    bar.addSubview(row);
    return row;
}

void PhotographerEditorController::buildBars(ui::View& content) {
    auto self = shared_from_this();
    // Lays out the fixed design positions only. refresh later moves the remark, cover and works
    // bars, which depend on the remark's height and the number of works.
    headBarView_ = fnd::make<ui::View>(factory::set_sub_frame({0, 0, 640, kPhotographerHeadBar}));
    // A 160-unit square at x 240, which is centred in 640.
    auto head = fnd::make<ui::Button>(factory::set_sub_frame({240, 40, 160, 160}));
    head->setTag(kHeadButtonTag);
    head->setImage_forState(gfx::Image::named("InfoEditorAddHeadNormal.png"),
                            ui::ControlState::Normal);
    head->setImage_forState(gfx::Image::named("InfoEditorAddHeadHover.png"),
                            ui::ControlState::Highlighted);
    head->addTarget(self, "clickAddHead:", ui::ControlEvent::TouchUpInside);
    auto mask = fnd::make<ui::ImageView>(factory::set_sub_frame({0, 0, 160, 160}));
    mask->setImage(gfx::Image::named("InfoEditorAddHeadMask.png"));
    mask->setUserInteractionEnabled(false);
    head->addSubview(mask);
    auto picture = fnd::make<ui::ImageView>(factory::set_sub_frame({5, 5, 150, 150}));
    picture->setTag(kHeadImageTag);
    // A corner radius of half of the 150-unit picture clips it to a circle.
    picture->layer().setCornerRadius(design_units(75));
    picture->layer().setMasksToBounds(true);
    picture->setUserInteractionEnabled(false);
    head->addSubview(picture);
    headBarView_->addSubview(head);
    headBarView_->addSubview(editor_label({0, 220, 640, 30}, "要求上传本人头像", 24,
                                          gfx::Color::white(0.4f), gfx::TextAlignment::Center));
    content.addSubview(headBarView_);

    nscBarView_ =
        fnd::make<ui::View>(factory::set_sub_frame({0, kPhotographerHeadBar, 640, 2 * kRow}));
    const std::pair<int, const char*> rows[] = {{kNameRowTag, "昵称"}, {kCityRowTag, "城市"}};
    for (int i = 0; i < 2; ++i) {
        auto row = addRow(*nscBarView_, kRow * float(i), kRow, rows[i].first, rows[i].second);
        // x = 640 − 72 − 440 = 128, so the right-aligned value ends at 568 and leaves room for the
        // arrow.
        auto value = editor_label({640 - 72 - 440, 0, 440, kRow}, "", 28, gfx::Color::white(0.6f),
                                  gfx::TextAlignment::Right);
        value->setTag(kRowValueTag);
        row->addSubview(value);
        row->addSubview(editor_line(kRow - 1));
    }
    content.addSubview(nscBarView_);

    // The remark bar starts at 290 + 180 + 30 = 500 design units.
    remarkBarView_ = fnd::make<ui::View>(
        factory::set_sub_frame({0, kPhotographerHeadBar + 2 * kRow + kPhotographerGap, 640, kRow}));
    auto remark = addRow(*remarkBarView_, 0, kRow, kRemarkRowTag, "备注");
    // This is only the initial frame; refresh sets its top to 30 and its height to the measured
    // text.
    auto value = editor_label({640 - 72 - 440, 27, 440, 36}, "", 28, gfx::Color::white(0.6f),
                              gfx::TextAlignment::Right);
    value->setNumberOfLines(0);
    value->setTag(kRemarkLabelTag);
    remark->addSubview(value);
    content.addSubview(remarkBarView_);

    auto cover =
        WorksEditorController::makeCoverBlock(kPhotographerCoverNote, self, "clickAddCover:");
    coverBarView_ = cover.view;
    coverImgView_ = cover.coverImgView;
    content.addSubview(coverBarView_);
    // A placeholder at the origin; refresh places and sizes it below the cover.
    worksBarView_ = fnd::make<ui::View>(factory::set_sub_frame({0, 0, 640, 240}));
    content.addSubview(worksBarView_);
}

// Requires a loaded record and bars made by buildBars. The callers check the record; the bars come
// from the cell build just before.
void PhotographerEditorController::refresh() {
    // Head: any stored copy of its address.
    if (auto head = headBarView_->viewWithTag(kHeadButtonTag))
        if (auto picture =
                std::dynamic_pointer_cast<ui::ImageView>(head->viewWithTag(kHeadImageTag))) {
            // The head picture is shown only when the address is non-empty and maps to an existing
            // regular file. The error_code overload reports a filesystem error instead of
            // throwing, and the placeholder images stay otherwise.
            auto path = local_picture::path(local_picture::web_folder(), editorObj()->headImgStr());
            std::error_code error;
            if (path && !editorObj()->headImgStr().empty() &&
                std::filesystem::is_regular_file(*path, error))
                if (auto image = gfx::Image::fromFile(*path)) picture->setImage(image);
        }
    // Nickname and city.
    valueLabel(kNameRowTag)->setText(editorObj()->nickName());
    // The city row shows "province city", with missing parts as empty text. An unknown location id
    // shows nothing.
    auto place = ModelCardEditorObject::provinceCityObjectForLocationId(editorObj()->locationId());
    valueLabel(kCityRowTag)
        ->setText(place ? fnd::format("%@ %@", place->provinceStr().value_or(""),
                                      place->cityStr().value_or(""))
                        : std::string());
    // Remark: the row grows with the text.
    const float labelHeight = remarkHeight();
    const float rowHeight = labelHeight + design_units(60);
    const gfx::Rect remarkFrame = remarkBarView_->frame();
    remarkBarView_->setFrame(
        {remarkFrame.minX(), remarkFrame.minY(), remarkFrame.width(), rowHeight});
    auto row = remarkBarView_->viewWithTag(kRemarkRowTag);
    row->setFrame({0, 0, remarkFrame.width(), rowHeight});
    // For the remark tag, valueLabel returns the label tagged kRemarkLabelTag, not the row's value
    // label.
    auto label = valueLabel(kRemarkRowTag);
    const gfx::Rect labelFrame = label->frame();
    label->setFrame({labelFrame.minX(), design_units(30), labelFrame.width(), labelHeight});
    label->setText(editorObj()->remark());
    // Cover and works, below the remark.
    const float coverTop = remarkFrame.minY() + rowHeight + design_units(kPhotographerGap);
    coverBarView_->setFrame({0, coverTop, coverBarView_->frame().width(), design_units(kCoverBar)});
    coverImgView_->setImage(WorksEditorIcon::localImage(editorObj()->coverImgStr()));
    const std::size_t works = editorObj()->worksArray().size();
    // The works bar starts where the cover ends. Its height is 30 plus the block height for the
    // current number of works.
    worksBarView_->setFrame({0, coverTop + design_units(kCoverBar), coverBarView_->frame().width(),
                             design_units(30 + WorksEditorController::worksBlockHeight(works))});
    // Fills the works bar with one tile set for the record and stores the tiles in
    // worksIconArray_. Each tile reports to this controller through WorksEditorIconDelegate.
    WorksEditorController::buildWorksGrid(
        *worksBarView_, *editorObj(), 50,
        std::weak_ptr<WorksEditorIconDelegate>(
            std::static_pointer_cast<PhotographerEditorController>(shared_from_this())),
        worksIconArray_);
}

// Keeps the order of worksIconArray_ and skips any view that is not a WorksEditorIcon.
std::vector<std::shared_ptr<WorksEditorIcon>> PhotographerEditorController::tiles() const {
    std::vector<std::shared_ptr<WorksEditorIcon>> out;
    for (const auto& view : worksIconArray_)
        if (auto tile = std::dynamic_pointer_cast<WorksEditorIcon>(view)) out.push_back(tile);
    return out;
}

// Name and city find their row in the name-and-city bar and use the label tagged kRowValueTag
// there. The remark uses its own label tag. Any other tag, or a bar not yet built, gives null.
std::shared_ptr<ui::Label> PhotographerEditorController::valueLabel(int tag) const {
    std::shared_ptr<ui::View> row;
    int labelTag = kRowValueTag;
    if ((tag == kNameRowTag || tag == kCityRowTag) && nscBarView_)
        row = nscBarView_->viewWithTag(tag);
    if (tag == kRemarkRowTag && remarkBarView_) {
        row = remarkBarView_->viewWithTag(tag);
        labelTag = kRemarkLabelTag;
    }
    return row ? std::dynamic_pointer_cast<ui::Label>(row->viewWithTag(labelTag)) : nullptr;
}

// Taps before the record loads are ignored. The upload helper does the work, and its onApplied
// callback brings the reload.
void PhotographerEditorController::clickAddHead() {
    if (editorObj()) pictureUpload()->selectHeadImage();
}

void PhotographerEditorController::clickAddCover() {
    if (editorObj()) pictureUpload()->uploadCover();
}

void PhotographerEditorController::worksIconUploadPicture(WorksEditorIcon&) {
    if (editorObj()) pictureUpload()->uploadPicture();
}

void PhotographerEditorController::worksIcon_deleteIconImage(WorksEditorIcon&,
                                                             const std::string& address) {
    if (editorObj()) pictureUpload()->deletePicture(address);
}

// Taps are ignored until a record loads. Each editor opens as a subview over this view and reports
// back through a weak delegate.
void PhotographerEditorController::clickRow(ui::Button& row) {
    if (!editorObj()) return;
    auto self = std::static_pointer_cast<PhotographerEditorController>(shared_from_this());
    switch (row.tag()) {
        case kNameRowTag: {
            auto editor = NameEditorController::create(valueLabel(kNameRowTag)->text());
            editor->setDelegate(std::weak_ptr<NameEditorDelegate>(self));
            view()->addSubview(editor->view());
            break;
        }
        case kCityRowTag: {
            // Any open picker is closed first, so only one city picker exists at a time. The new
            // one starts at the record's current location.
            closePicker();
            auto picker = fnd::make<CityPickerController>();
            picker->initWithData(
                CityPickerController::dataForLocationId(editorObj()->locationId()));
            picker->setPickerTag(kCityPickerTag);
            picker->setDelegate(std::weak_ptr<GRPickerViewDelegate>(self));
            picker->view()->setFrame(view()->bounds());
            // picker_ keeps the picker alive while it is shown.
            picker_ = picker;
            view()->addSubview(picker_->view());
            break;
        }
        case kRemarkRowTag: {
            // Role 1 gives the remark editor the photographer's hint.
            auto editor = RemarkEditorController::create(valueLabel(kRemarkRowTag)->text(), 1);
            editor->setDelegate(std::weak_ptr<RemarkEditorDelegate>(self));
            view()->addSubview(editor->view());
            break;
        }
        default:
            break;
    }
}

void PhotographerEditorController::nameEditor_editorName(NameEditorController& editor,
                                                         const std::string& name) {
    // The editor closes even with no record; only then is the record updated and a reload queued.
    editor.close_view();
    if (!editorObj()) return;
    editorObj()->setNickName(name);
    reloadSoon();
}

void PhotographerEditorController::remarkEditor_editorRemark(RemarkEditorController& editor,
                                                             const std::string& remark) {
    editor.close_view();
    if (!editorObj()) return;
    editorObj()->setRemark(remark);
    reloadSoon();
}

// Removes the view at once but defers the release, since this runs from within the picker's own
// callbacks.
void PhotographerEditorController::closePicker() {
    if (!picker_) return;
    picker_->view()->removeFromSuperview();
    fnd::RunLoop::releaseLater(std::move(picker_));
}

void PhotographerEditorController::pickerControllerDidCancel(GRPickerViewController&) {
    closePicker();
}

void PhotographerEditorController::pickerController_selectObject(
    GRPickerViewController& picker, std::shared_ptr<GRPickerObject> object) {
    // The tag is read before closing, because closing hands picker_ to the deferred release.
    const int tag = picker.pickerTag();
    closePicker();
    // Only a city picker that returns an object changes the location; a cancelled or empty choice
    // only closes.
    if (tag != kCityPickerTag || !object || !editorObj()) return;
    // The key component is taken as the province and the value component as the city. A missing
    // value becomes empty.
    editorObj()->setLocationId(ModelCardEditorObject::locationIdForProvince_city(
        object->keyComponentStr(), object->valueComponentStr().value_or("")));
    reloadSoon();
}

std::optional<std::string> PhotographerEditorController::firstFailure(
    const ModelCardEditorObject* card) {
    // A missing card, or a nickname that trims to empty (for example "  \t"), is refused with the
    // nickname message. The checks run in order and return at the first refusal.
    if (!card || trimSpacesAndTabs(card->nickName()).empty()) return std::string("昵称不能为空");
    // An empty location id is one the service never gave: it passes.
    if (!card->locationId().empty() && fnd::str::length16(card->locationId()) <= 2)
        return std::string("地址不能为空");
    // A cover address of 19 units or fewer is refused, including an empty one.
    if (fnd::str::length16(card->coverImgStr()) <= 19) return std::string("封面图不能为空");
    return std::nullopt;
}

// Built once as a function-local static and chained to the base table, so the base selectors
// resolve here too.
const fnd::SelectorTable& PhotographerEditorController::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable(&card_editor_base::table())
            .add("clickAddHead:", &PhotographerEditorController::clickAddHead)
            .add("clickAddCover:", &PhotographerEditorController::clickAddCover)
            .add("clickRow:", &PhotographerEditorController::clickRow);
    return t;
}

}  // namespace zorvan
