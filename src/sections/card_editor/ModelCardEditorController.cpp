/*
 * Hosts the three card editor pages (works, info, and style and price) in one screen-sized view,
 * with a top bar and a bottom tab bar that switches pages. initWithData builds the pages before
 * the bars, so the bars lie above them, then shows the works page and calls loadCard. cardLoaded
 * queues downloads for pictures not yet on disk and pushes the record to all three pages. The
 * controller is the delegate of each page; it forwards picture actions to the card picture upload
 * helper, whose applied callback reloads the info page for a head picture and the works page
 * otherwise. A save is refused with the first failure from model_card_check.
 */
#include "sections/card_editor/ModelCardEditorController.h"

#include <filesystem>

#include "fnd/dispatch.h"
#include "fnd/notification_center.h"
#include "fnd/thread_check.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "sections/card_editor/card_editor_save.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "sections/card_editor/model_card_check.h"
#include "service/GRRequestUtility.h"
#include "service/PostEditorRespObject.h"
#include "service/local_picture.h"
#include "service/net_word_img_down_load.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Tab tag, x and width in design units, and image prefix. Widths of 213 + 214 + 213 fill the
// 640-unit bar with no gap.
struct BottomButton {
    int tag;
    float x, width;
    const char* picture;
};
const BottomButton kBottomButtons[] = {
    {ModelCardEditorController::kWorksPage, 0, 213, "WorksBottomBtn"},
    {ModelCardEditorController::kInfoPage, 213, 214, "InfosBottomBtn"},
    {ModelCardEditorController::kStylePricePage, 427, 213, "SPBottomBtn"},
};

}  // namespace

ModelCardEditorController::~ModelCardEditorController() {
    if (worksEditor_) worksEditor_->setDelegate({});
    if (infoEditor_) infoEditor_->setDelegate({});
    if (stylePriceEditor_) stylePriceEditor_->setDelegate({});
}

void ModelCardEditorController::initWithData(std::shared_ptr<ModelCardEditorData> data) {
    // A null data is replaced by a fresh object.
    data_ = data ? std::move(data) : fnd::make<ModelCardEditorData>();
    view()->setFrame(ui::Screen::main().bounds());
    view()->setBackgroundColor(gfx::Color::whiteColor());
    buildPages();
    buildTopBar();
    buildBottomBar();
    // This must follow buildBottomBar, because showWhichEditor selects tab buttons found in
    // bottomBarView_; all pages start hidden until this call.
    showWhichEditor(kWorksPage);
    loadCard();
}

void ModelCardEditorController::buildTopBar() {
    auto bar = add_editor_sheet_bar(*view(), "编辑我的模特卡", shared_from_this(),
                                    "close_view:", "comitAllInfo:");
    topBarView_ = bar.bar;
    topTitleLabel_ = bar.title;
    backButton_ = bar.back;
    setBackButton(backButton_);
    doneButton_ = bar.save;
    // Clearing both images makes the done button show the title "完成"; the highlighted colour is
    // the same pink at half alpha.
    doneButton_->setImage_forState(nullptr, ui::ControlState::Normal);
    doneButton_->setImage_forState(nullptr, ui::ControlState::Highlighted);
    doneButton_->setTitle_forState("完成", ui::ControlState::Normal);
    doneButton_->setTitleColor_forState(gfx::Color::rgb255(255, 73, 120), ui::ControlState::Normal);
    doneButton_->setTitleColor_forState(gfx::Color::rgb255(255, 73, 120, 128),
                                        ui::ControlState::Highlighted);
    doneButton_->titleLabel()->setFont(gfx::Font::systemFont(design_units(32)));
}

void ModelCardEditorController::buildBottomBar() {
    const gfx::Rect screen = view()->bounds();
    const float height = design_units(100);
    // The bar is pinned to the bottom, 100 design units tall. Interaction is enabled so taps can
    // reach the tab buttons inside it.
    bottomBarView_ =
        fnd::make<ui::ImageView>(gfx::Rect{0, screen.height() - height, screen.width(), height});
    bottomBarView_->setBackgroundColor(gfx::Color::whiteColor());
    bottomBarView_->setUserInteractionEnabled(true);
    auto line = fnd::make<ui::ImageView>(factory::set_sub_frame({0, 0, 640, 2}));
    line->setImage(gfx::Image::named("FoundLineHorizontal.png"));
    bottomBarView_->addSubview(line);
    auto self = shared_from_this();
    for (const auto& tab : kBottomButtons) {
        auto button = fnd::make<ui::Button>(factory::set_sub_frame({tab.x, 0, tab.width, 100}));
        button->setTag(tab.tag);
        const std::string name = tab.picture;
        button->setImage_forState(gfx::Image::named(name + "Normol.png"), ui::ControlState::Normal);
        // One "Select" image serves both the highlighted and the selected state.
        for (auto state : {ui::ControlState::Highlighted, ui::ControlState::Selected})
            button->setImage_forState(gfx::Image::named(name + "Select.png"), state);
        button->addTarget(self, "clickBottomBar:", ui::ControlEvent::TouchUpInside);
        bottomBarView_->addSubview(button);
    }
    view()->addSubview(bottomBarView_);
}

void ModelCardEditorController::buildPages() {
    // The cast gives the concrete type, which converts to each page's delegate interface.
    auto self = std::static_pointer_cast<ModelCardEditorController>(shared_from_this());
    worksEditor_ = fnd::make<WorksEditorController>();
    worksEditor_->setDelegate(std::weak_ptr<WorksEditorDelegate>(self));
    worksPage_ = worksEditor_->view();
    worksPage_->setHidden(true);
    view()->addSubview(worksPage_);

    setPictureUpload(card_picture_upload::create(std::weak_ptr<ui::ViewController>(self)));
    std::weak_ptr<ModelCardEditorController> weak = self;
    // The callback holds only a weak pointer and does nothing once the editor is gone; it reads
    // infoEditor_ and worksEditor_ when it runs.
    pictureUpload()->setOnApplied([weak](int type) {
        auto editor = weak.lock();
        if (!editor) return;
        if (type == card_picture_upload::Head)
            editor->infoEditor_->reloadInfoDataWithObject(editor->editorObj());
        else
            editor->worksEditor_->reloadWorksDataWithObject(editor->editorObj());
    });

    infoEditor_ = fnd::make<InfoEditorController>();
    infoEditor_->setDelegate(std::weak_ptr<InfoEditorDelegate>(self));
    infoEditor_->view()->setHidden(true);
    view()->addSubview(infoEditor_->view());

    stylePriceEditor_ = fnd::make<StylePriceEditorController>();
    stylePriceEditor_->setDelegate(std::weak_ptr<StylePriceEditorDelegate>(self));
    stylePriceEditor_->view()->setHidden(true);
    view()->addSubview(stylePriceEditor_->view());
}

std::shared_ptr<ui::Button> ModelCardEditorController::bottomButton(int pageTag) const {
    return bottomBarView_
               ? std::dynamic_pointer_cast<ui::Button>(bottomBarView_->viewWithTag(pageTag))
               : nullptr;
}

void ModelCardEditorController::clickBottomBar(ui::Button& button) {
    // A tab's tag is the page tag it shows.
    showWhichEditor(button.tag());
}

void ModelCardEditorController::showWhichEditor(int pageTag) {
    // An unknown tag changes neither the tabs nor the pages.
    if (pageTag != kWorksPage && pageTag != kInfoPage && pageTag != kStylePricePage) return;
    for (const auto& tab : kBottomButtons)
        if (auto button = bottomButton(tab.tag)) button->setSelected(tab.tag == pageTag);
    worksPage_->setHidden(pageTag != kWorksPage);
    infoEditor_->view()->setHidden(pageTag != kInfoPage);
    stylePriceEditor_->view()->setHidden(pageTag != kStylePricePage);
}

int ModelCardEditorController::editorEntry() const {
    // Gives 0 when there is no data.
    return data_ ? data_->editorEntry() : 0;
}

void ModelCardEditorController::prepareLoadedCard(ModelCardEditorObject& card) {
    model_card_check::applyPageDefaults(card);
}

void ModelCardEditorController::cardLoaded(const std::shared_ptr<ModelCardEditorObject>& card) {
    if (card) {
        // Empty addresses are skipped inside downloadImageWithUrl.
        downloadImageWithUrl(card->coverImgStr());
        downloadImageWithUrl(card->headImgStr());
        for (const auto& work : card->worksArray())
            downloadImageWithUrl(work);
    }
    // The pages are reloaded even for a null card; the info page ignores a null record.
    reloadAllData();
}

void ModelCardEditorController::reloadAllData() {
    worksEditor_->reloadWorksDataWithObject(editorObj());
    infoEditor_->reloadInfoDataWithObject(editorObj());
    stylePriceEditor_->reloadStylePriceDataWithObject(editorObj());
}

void ModelCardEditorController::downloadImageWithUrl(const std::string& url) {
    if (url.empty()) return;
    auto path = local_picture::path(local_picture::web_folder(), url);
    std::error_code error;
    // A file already on disk is not fetched again. If the existence check fails with an error, it
    // reports false and the address is queued.
    if (path && std::filesystem::exists(*path, error)) return;
    net_word_img_down_load::share_instance()->add_run_queue_by_url(url);
}

void ModelCardEditorController::worksEditorUploadCover(WorksEditorController&) {
    // Picture actions do nothing until a record is loaded.
    if (editorObj()) pictureUpload()->uploadCover();
}

void ModelCardEditorController::worksEditorUploadPicture(WorksEditorController&) {
    if (editorObj()) pictureUpload()->uploadPicture();
}

void ModelCardEditorController::worksEditor_deletePicture(WorksEditorController&,
                                                          const std::string& address) {
    if (editorObj()) pictureUpload()->deletePicture(address);
}

void ModelCardEditorController::infoEditorSelectHeadImage(InfoEditorController&) {
    if (editorObj()) pictureUpload()->selectHeadImage();
}

std::optional<std::string> ModelCardEditorController::saveRefusal() const {
    // firstFailure receives a raw pointer, which is null when no record is loaded.
    return model_card_check::firstFailure(editorObj().get());
}

const fnd::SelectorTable& ModelCardEditorController::table() {
    static const fnd::SelectorTable t =
        fnd::SelectorTable(&card_editor_base::table())
            .add("clickBottomBar:", &ModelCardEditorController::clickBottomBar);
    return t;
}

}  // namespace zorvan
