/*
 * Runs the style-price page: a one-row table whose single cell holds a credit bar, a people bar
 * and a bar of style-price blocks built from the card record. reloadStylePriceDataWithObject
 * stores the record and reloads the table. cellForRow then builds the bars and fills them from the
 * record, rebuilding every block and the add button each time. Taps on the bars, on the add button
 * and on block title bars are forwarded to the delegate with the values each needs: the credit
 * grade, the people count, or the style names a new item may not use. The page only reads the
 * record here, apart from the defaults the blocks write into its items.
 */
#include "sections/card_editor/StylePriceEditorController.h"

#include <algorithm>

#include "base/GRStringTool.h"
#include "fnd/format.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "gfx/image.h"
#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "sections/card_editor/editor_views.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Fallback credit titles for when the record has none; the first one is also returned whenever the
// grade cannot be used.
const char* const kStandardGrades[] = {"V1手机认证", "V2实名认证", "V3达人认证"};
// Design-unit sizes of the style-price bar: the main block is 405 high, and other block i sits at
// 405 + 395·i and is 400 high.
constexpr float kMainBlockHeight = 405, kOtherStep = 395, kOtherHeight = 400;
constexpr float kBarsTop = 315;

// Adds the names that GRStringTool::arrayByCutSpaceWithString yields from the item's style text; a
// null item adds nothing.
void appendNames(std::vector<std::string>& out,
                 const std::shared_ptr<StylePriceEditorObject>& item) {
    if (!item) return;
    for (auto& name : GRStringTool::arrayByCutSpaceWithString(item->style()))
        out.push_back(std::move(name));
}

}  // namespace

StylePriceEditorController::~StylePriceEditorController() {
    // Detaches the table from the controller before it goes, so the table keeps no links to it.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

void StylePriceEditorController::viewDidLoad() {
    view()->setFrame(editor_page_frame());
    view()->setBackgroundColor(gfx::Color::clearColor());
    tableView_ = editor_page_table(view()->bounds());
    // The data source and delegate are handed over as weak pointers, so the table does not own the
    // controller.
    auto self = std::static_pointer_cast<StylePriceEditorController>(shared_from_this());
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    view()->addSubview(tableView_);
}

void StylePriceEditorController::reloadStylePriceDataWithObject(
    std::shared_ptr<ModelCardEditorObject> record) {
    FND_ASSERT_MAIN_THREAD();
    // A null record is ignored and the previous one stays shown.
    if (!record) return;
    editorObj_ = std::move(record);
    view();  // the table exists once the view is loaded
    tableView_->reloadData();
}

std::string StylePriceEditorController::creditText(
    const std::string& creditReq, const ModelCardEditorObject::CreditTexts& texts) {
    // Null entries keep their place as empty titles, so grade N still maps to entry N-1.
    std::vector<std::string> titles;
    for (const auto& text : texts)
        titles.push_back(text ? text->title() : std::string());
    // Example: no texts and creditReq "2" give "V2实名认证". With two texts, creditReq "3" fails the
    // size check and the first standard title is returned.
    if (titles.empty()) titles.assign(std::begin(kStandardGrades), std::end(kStandardGrades));
    const int grade = fnd::str::intValue(creditReq);
    if (grade >= 1 && grade <= 3 && grade <= int(titles.size()))
        return titles[std::size_t(grade - 1)];
    return kStandardGrades[0];
}

StylePriceEditorController::Texts StylePriceEditorController::forbiddenStyles(
    const ModelCardEditorObject& record, int other) {
    Texts out;
    // other is -1 for the main block, which then excludes only the main item's names. For other
    // item i, the main's names are included and only item i is skipped. Example: three others and
    // other 1 give the main's names plus those of items 0 and 2.
    if (other >= 0) appendNames(out, record.mainStyleObj());
    const auto& others = record.otherStyleArray();
    for (std::size_t i = 0; i < others.size(); ++i)
        if (int(i) != other) appendNames(out, others[i]);
    return out;
}

bool StylePriceEditorController::hasFreeStyle(const Texts& offered, const Texts& taken) {
    // True when at least one offered name is not taken; an empty offered list gives false.
    return std::any_of(offered.begin(), offered.end(), [&taken](const std::string& name) {
        return std::find(taken.begin(), taken.end(), name) == taken.end();
    });
}

std::vector<std::shared_ptr<StylePriceCell>> StylePriceEditorController::blocks() const {
    // Drops the add button and keeps the blocks in their order, main first.
    std::vector<std::shared_ptr<StylePriceCell>> out;
    for (const auto& view : allSpCellArr_)
        if (auto cell = std::dynamic_pointer_cast<StylePriceCell>(view)) out.push_back(cell);
    return out;
}

int StylePriceEditorController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return 1;
}

float StylePriceEditorController::stylePriceBarHeight() const {
    const std::size_t others = editorObj_ ? editorObj_->otherStyleArray().size() : 0;
    // Adds 135 for the main title bar, 270 for its rows, 395 per other block, a 20 gap and the
    // 90-high add button; with two others that is 1305 design units.
    return design_units(135 + 270 + kOtherStep * float(others) + 20 + 90);
}

std::optional<float> StylePriceEditorController::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    // The fixed 415 covers the 315 above the style-price bar (30 gap, 135 credit, 30 gap, 90
    // people, 30 gap) and 100 below it.
    return design_units(135 + 90 + 90 + 100) + stylePriceBarHeight();
}

std::shared_ptr<ui::TableViewCell> StylePriceEditorController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath&) {
    // buildBars fills the cell's content; the refresh calls below rely on the bar views it stored.
    auto cell = editor_page_cell(table, [this](ui::View& content) { buildBars(content); });
    if (editorObj_) {
        refreshCredit();
        refreshPeople();
        // Without a record the bars keep their built defaults, and the style-price bar stays empty
        // and zero high.
        rebuildStylePriceBar();
    }
    return cell;
}

void StylePriceEditorController::buildBars(ui::View& content) {
    auto self = shared_from_this();
    auto credit = fnd::make<ui::Button>(factory::set_sub_frame({0, 30, 640, 135}));
    credit->setBackgroundColor(gfx::Color::whiteColor());
    credit->setTag(kCreditButtonTag);
    credit->addTarget(self, "clickCredit:", ui::ControlEvent::TouchUpInside);
    credit->addSubview(
        editor_label({30, 30, 400, 36}, "信用等级要求", 32, gfx::Color::blackColor()));
    credit->addSubview(
        editor_label({30, 70, 400, 30}, "摄影师约拍你的认证要求", 24, gfx::Color::white(0.6f)));
    // The label ends 72 units short of the right edge; with no line limit, a long title wraps.
    auto creditValue = editor_label({640 - 72 - 440, 0, 440, 135}, kStandardGrades[0], 28,
                                    gfx::Color::grayColor(), gfx::TextAlignment::Right);
    creditValue->setNumberOfLines(0);
    creditValue->setTag(kCreditLabelTag);
    credit->addSubview(creditValue);
    credit->addSubview(editor_arrow(135));
    content.addSubview(credit);
    creditBarView_ = credit;

    auto people = fnd::make<ui::Button>(factory::set_sub_frame({0, 195, 640, 90}));
    people->setBackgroundColor(gfx::Color::whiteColor());
    people->setTag(kPeopleButtonTag);
    people->addTarget(self, "clickDateNum:", ui::ControlEvent::TouchUpInside);
    people->addSubview(editor_line(0));
    people->addSubview(
        editor_label({30, 0, 400, 90}, "每次拍摄人数不得超过", 32, gfx::Color::blackColor()));
    auto peopleValue = editor_label({640 - 72 - 200, 0, 200, 90}, "10人", 28,
                                    gfx::Color::grayColor(), gfx::TextAlignment::Right);
    peopleValue->setTag(kPeopleLabelTag);
    people->addSubview(peopleValue);
    people->addSubview(editor_arrow(90));
    content.addSubview(people);
    dateNumBarView_ = people;

    // Starts zero high; rebuildStylePriceBar sets its height once the item count is known.
    stylePriceBarView_ = fnd::make<ui::View>(factory::set_sub_frame({0, kBarsTop, 640, 0}));
    stylePriceBarView_->setBackgroundColor(gfx::Color::clearColor());
    content.addSubview(stylePriceBarView_);
}

void StylePriceEditorController::refreshCredit() {
    auto label = std::dynamic_pointer_cast<ui::Label>(creditBarView_->viewWithTag(kCreditLabelTag));
    // Nothing changes if the label is not found.
    if (label) label->setText(creditText(editorObj_->creditReq(), editorObj_->creditReqTextArr()));
}

void StylePriceEditorController::refreshPeople() {
    auto label =
        std::dynamic_pointer_cast<ui::Label>(dateNumBarView_->viewWithTag(kPeopleLabelTag));
    // A dateNum of "10" shows as "10人".
    if (label) label->setText(fnd::format("%@人", editorObj_->dateNum()));
}

void StylePriceEditorController::rebuildStylePriceBar() {
    // Everything from the last build, add button included, is removed first, so repeated reloads
    // do not stack blocks.
    for (auto& view : allSpCellArr_)
        view->removeFromSuperview();
    allSpCellArr_.clear();

    auto self = std::static_pointer_cast<StylePriceEditorController>(shared_from_this());
    auto& bar = *stylePriceBarView_;
    auto mainData = fnd::make<StylePriceCellData>();
    mainData->setSpCellType(0);
    mainData->setSpEditorObj(editorObj_->mainStyleObj());
    auto main =
        StylePriceCell::create(factory::set_sub_frame({0, 0, 640, kMainBlockHeight}), mainData);
    main->setDelegate(std::weak_ptr<StylePriceCellDelegate>(self));
    main->setTag(kMainBlockTag);
    // -1 marks the main block, so its forbidden names are those of all the other items.
    main->setForbidStyleArr(forbiddenStyles(*editorObj_, -1));
    bar.addSubview(main);
    allSpCellArr_.push_back(main);

    const auto& others = editorObj_->otherStyleArray();
    for (std::size_t i = 0; i < others.size(); ++i) {
        auto data = fnd::make<StylePriceCellData>();
        data->setSpCellType(1);
        data->setSpEditorObj(others[i]);
        auto block = StylePriceCell::create(
            factory::set_sub_frame(
                {0, kMainBlockHeight + kOtherStep * float(i), 640, kOtherHeight}),
            data);
        block->setDelegate(std::weak_ptr<StylePriceCellDelegate>(self));
        // Building tags run upward from kOtherBlockTag; the refresh at the end replaces them with
        // item numbers.
        block->setTag(kOtherBlockTag + int(i));
        block->setForbidStyleArr(forbiddenStyles(*editorObj_, int(i)));
        bar.addSubview(block);
        allSpCellArr_.push_back(block);
    }

    const float height = stylePriceBarHeight();
    // The add button's frame is given directly in converted units: it fills the bottom 90 design
    // units of the bar and is as wide as the bar.
    addButton_ = fnd::make<ui::Button>(
        gfx::Rect{0, height - design_units(90), bar.bounds().width(), design_units(90)});
    addButton_->setBackgroundColor(gfx::Color::whiteColor());
    addButton_->addTarget(self, "clickAdd:", ui::ControlEvent::TouchUpInside);
    for (float y : {0.f, 88.f}) {
        auto line = fnd::make<ui::ImageView>(factory::set_sub_frame({0, y, 640, 2}));
        line->setImage(gfx::Image::named("FoundLineHorizontal.png"));
        addButton_->addSubview(line);
    }
    auto icon = fnd::make<ui::ImageView>(factory::set_sub_frame({200, 25, 40, 40}));
    icon->setImage(gfx::Image::named("SPAddBtnNormal.png"));
    addButton_->addSubview(icon);
    addButton_->addSubview(
        editor_label({255, 0, 300, 90}, "添加更多价格", 32, gfx::Color::blackColor()));
    bar.addSubview(addButton_);
    allSpCellArr_.push_back(addButton_);
    // Cleared and refilled on each rebuild with every name the main and the other items use, none
    // of which a new item may take.
    addBtnForbidArr_.clear();
    appendNames(addBtnForbidArr_, editorObj_->mainStyleObj());
    for (const auto& item : others)
        appendNames(addBtnForbidArr_, item);

    auto frame = bar.frame();
    // Only the origin's y and the height are replaced; the rest of the bar's frame is kept.
    frame.origin.y = design_units(kBarsTop);
    frame.size.height = height;
    bar.setFrame(frame);

    // Titles give the blocks their item numbers from here on.
    main->refreshDataWithObject_titleBarText(editorObj_->mainStyleObj(),
                                             StylePriceCell::kMainTitle);
    // Found through the list, not by tag: a refreshed block's number could equal a later
    // block's building tag.
    for (std::size_t i = 0; i < others.size(); ++i) {
        // Index i + 1 relies on the main block sitting at 0 and the others following in order,
        // with the add button last.
        auto block = std::static_pointer_cast<StylePriceCell>(allSpCellArr_[i + 1]);
        block->refreshDataWithObject_titleBarText(others[i],
                                                  fnd::format(kOtherTitleFormat, int(i) + 1));
    }
}

void StylePriceEditorController::clickCredit() {
    auto keep = shared_from_this();
    if (!editorObj_) return;
    // Copied so the delegate gets a stable value even if it changes the record during the call.
    const std::string grade = editorObj_->creditReq();
    fnd::withDelegate(delegate_, [this, &grade](StylePriceEditorDelegate& d) {
        d.stylePriceEditor_selectCreditReqGrade(*this, grade);
    });
}

void StylePriceEditorController::clickDateNum() {
    auto keep = shared_from_this();
    if (!editorObj_) return;
    // The people count is passed as a number read from the record's text.
    const int people = fnd::str::intValue(editorObj_->dateNum());
    fnd::withDelegate(delegate_, [this, people](StylePriceEditorDelegate& d) {
        d.stylePriceEditor_selectDateNum(*this, people);
    });
}

void StylePriceEditorController::clickAdd() {
    auto keep = shared_from_this();
    // A copy is passed, since a rebuild triggered by the delegate clears and refills
    // addBtnForbidArr_.
    const Texts forbidden = addBtnForbidArr_;
    fnd::withDelegate(delegate_, [this, &forbidden](StylePriceEditorDelegate& d) {
        d.stylePriceEditor_addMoreWithForbidStyleArr(*this, forbidden);
    });
}

void StylePriceEditorController::stylePriceCell_editStylePriceObj(
    StylePriceCell& cell, std::shared_ptr<StylePriceEditorObject> item) {
    // Keeps the page alive while the delegate opens the editor for this block.
    auto keep = shared_from_this();
    fnd::withDelegate(delegate_, [this, &cell, &item](StylePriceEditorDelegate& d) {
        d.stylePriceEditor_forCell_editStylePrice(*this, cell, item);
    });
}

const fnd::SelectorTable& StylePriceEditorController::table() {
    // The selector names here must match those given to addTarget in buildBars and
    // rebuildStylePriceBar.
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("clickCredit:", &StylePriceEditorController::clickCredit)
            .add("clickDateNum:", &StylePriceEditorController::clickDateNum)
            .add("clickAdd:", &StylePriceEditorController::clickAdd);
    return t;
}

}  // namespace zorvan
