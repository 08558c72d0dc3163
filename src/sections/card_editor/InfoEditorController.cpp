/*
 * Shows the info page as a table with a single row. That row's one cell holds four stacked bars:
 * the head picture, the nickname, sex and city rows, four figure buttons, and a remark bar that
 * grows with its text. viewDidLoad installs the table with this controller as data source and
 * delegate, and reloadInfoDataWithObject stores a record and reloads. cellForRowAtIndexPath passes
 * buildBars as the cell's builder and then refreshes the bars from the record. Value labels are
 * found again only by tag, through valueLabel, so the tags set in buildBars must match those read
 * by the refresh and click methods. Taps reach clickRow through the selector table, and clickRow
 * forwards the label's shown text to one delegate method.
 */
#include "sections/card_editor/InfoEditorController.h"

#include <algorithm>
#include <filesystem>

#include "fnd/dispatch.h"
#include "fnd/format.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "gfx/image.h"
#include "kit/GRLabelTool.h"
#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "sections/card_editor/editor_views.h"
#include "service/local_picture.h"
#include "service/picture_download.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// Design units. Without the remark bar, the row is 290 + 270 + 190 + 2 * 30 + 100 = 910 units
// tall.
constexpr float kHeadBar = 290, kNscBar = 270, kFigureBar = 190, kGap = 30, kBottomSpace = 100;
// The remark caption sits in the bar's top 90 units, so the bar never gets shorter than that.
constexpr float kRemarkMinimum = 90, kRemarkExtra = 60;

// The text without its last two UTF-16 units (the unit the label adds).
std::string withoutUnit(const std::string& text) {
    // Length counts UTF-16 units. "175CM" (5 units) gives "175"; the placeholder " CM" (3 units)
    // gives " "; a text of 2 units or fewer gives "".
    const std::size_t length = fnd::str::length16(text);
    return length <= 2 ? std::string() : fnd::str::substringTo16(text, length - 2);
}

// A text of spaces only counts as blank.
bool blankText(const std::string& text) {
    return fnd::str::trim(text).empty();
}

}  // namespace

InfoEditorController::~InfoEditorController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // Clears the table's links back to this controller while it is being destroyed.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

void InfoEditorController::viewDidLoad() {
    tableView_ = install_editor_page_table(
        std::static_pointer_cast<InfoEditorController>(shared_from_this()));
}

void InfoEditorController::reloadInfoDataWithObject(std::shared_ptr<ModelCardEditorObject> record) {
    // Must be called on the main thread; a null record leaves the stored record and the table
    // unchanged.
    FND_ASSERT_MAIN_THREAD();
    if (!record) return;
    editorObj_ = std::move(record);
    // tableView_ is set only in viewDidLoad, so view() is called before the table is used.
    view();
    tableView_->reloadData();
}

std::shared_ptr<ui::Label> InfoEditorController::valueLabel(int tag) const {
    std::shared_ptr<ui::View> owner;
    int labelTag = 0;
    // The rows (30 to 32), the figure buttons (70 to 73) and the remark button (110) each share
    // one inner label tag, so the lookup first finds the owning row and then the label inside it.
    // An unknown tag, or a bar not yet built, gives null.
    if (tag >= kNameRowTag && tag <= kCityRowTag && nscBarView_) {
        owner = nscBarView_->viewWithTag(tag);
        labelTag = kRowValueTag;
    } else if (tag >= kHeightTag && tag <= kBWHTag && figureBarView_) {
        owner = figureBarView_->viewWithTag(tag);
        labelTag = kFigureValueTag;
    } else if (tag == kRemarkButtonTag && remarkBarView_) {
        owner = remarkBarView_->viewWithTag(tag);
        labelTag = kRemarkLabelTag;
    }
    return owner ? std::dynamic_pointer_cast<ui::Label>(owner->viewWithTag(labelTag)) : nullptr;
}

// The whole page is a single cell.
int InfoEditorController::tableView_numberOfRowsInSection(ui::TableView&, int) {
    return 1;
}

// Measures the remark wrapped to 400 design units wide in a 28-unit font with no line limit (0);
// with no record, it measures an empty text.
float InfoEditorController::remarkLabelHeight() const {
    const std::string remark = editorObj_ ? editorObj_->remark() : std::string();
    return GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
               {design_units(400), design_units(2000)}, remark,
               gfx::Font::systemFont(design_units(28)), 0, gfx::TextAlignment::Right)
        .height;
}

std::optional<float> InfoEditorController::tableView_heightForRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath&) {
    // The remark bar is the label height plus 60 units, but never less than 90. A label 20 units
    // tall gives max(80, 90) = 90; a label 100 units tall gives 160.
    const float remarkBar =
        std::max(remarkLabelHeight() + design_units(kRemarkExtra), design_units(kRemarkMinimum));
    // This uses the same remark bar formula as refreshRemark, so the row is exactly as tall as the
    // resized bars.
    return design_units(kHeadBar + kNscBar + kFigureBar + 2 * kGap + kBottomSpace) + remarkBar;
}

std::shared_ptr<ui::TableViewCell> InfoEditorController::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath&) {
    auto cell = editor_page_cell(table, [this](ui::View& content) { buildBars(content); });
    // Without a record, the bars keep their placeholder texts.
    if (editorObj_) {
        refreshHead();
        // refreshNameSexCity writes the sex and city defaults into the record before the labels
        // read them.
        refreshNameSexCity();
        refreshFigure();
        refreshRemark();
    }
    return cell;
}

void InfoEditorController::buildBars(ui::View& content) {
    auto self = shared_from_this();
    // Head.
    headBarView_ = fnd::make<ui::View>(factory::set_sub_frame({0, 0, 640, kHeadBar}));
    headBarView_->setBackgroundColor(gfx::Color::clearColor());
    auto head = fnd::make<ui::Button>(factory::set_sub_frame({240, 40, 160, 160}));
    head->setTag(kHeadButtonTag);
    head->setImage_forState(gfx::Image::named("InfoEditorAddHeadNormal.png"),
                            ui::ControlState::Normal);
    head->setImage_forState(gfx::Image::named("InfoEditorAddHeadHover.png"),
                            ui::ControlState::Highlighted);
    // The head button's tap reaches clickHead, which asks the delegate to choose a picture.
    head->addTarget(self, "clickHead:", ui::ControlEvent::TouchUpInside);
    auto mask = fnd::make<ui::ImageView>(factory::set_sub_frame({0, 0, 160, 160}));
    mask->setImage(gfx::Image::named("InfoEditorAddHeadMask.png"));
    mask->setUserInteractionEnabled(false);
    head->addSubview(mask);
    // The picture is inset 5 units inside the 160-unit button and is 150 units square; a corner
    // radius of 75, half its side, makes it a circle. It is added after the mask and ignores
    // touches, so taps fall through to the button.
    auto picture = fnd::make<ui::ImageView>(factory::set_sub_frame({5, 5, 150, 150}));
    picture->setTag(kHeadImageTag);
    picture->layer().setCornerRadius(design_units(75));
    picture->layer().setMasksToBounds(true);
    picture->setUserInteractionEnabled(false);
    head->addSubview(picture);
    headBarView_->addSubview(head);
    headBarView_->addSubview(editor_label({0, 220, 640, 30}, "要求上传本人头像", 24,
                                          gfx::Color::grayColor(), gfx::TextAlignment::Center));
    content.addSubview(headBarView_);

    // Nickname, sex, city.
    nscBarView_ = fnd::make<ui::View>(factory::set_sub_frame({0, kHeadBar, 640, kNscBar}));
    nscBarView_->setBackgroundColor(gfx::Color::whiteColor());
    const char* const captions[] = {"昵称", "性别", "城市"};
    // Until refreshed, the sex row shows the default sex and the other rows show a space.
    const char* const firstTexts[] = {" ", kDefaultSex, " "};
    const char* const selectors[] = {"clickName:", "clickSex:", "clickCity:"};
    for (int i = 0; i < 3; ++i) {
        // Three rows 90 units tall at y = 0, 90 and 180 fill the 270-unit bar.
        auto row = fnd::make<ui::Button>(factory::set_sub_frame({0, 90 * float(i), 640, 90}));
        row->setTag(kNameRowTag + i);
        row->addTarget(self, selectors[i], ui::ControlEvent::TouchUpInside);
        row->addSubview(editor_label({30, 0, 120, 90}, captions[i], 32, gfx::Color::blackColor()));
        // The value label starts at 640 - 72 - 440 = 128, which leaves the right 72 units for the
        // arrow.
        auto value = editor_label({640 - 72 - 440, 0, 440, 90}, firstTexts[i], 28,
                                  gfx::Color::grayColor(), gfx::TextAlignment::Right);
        value->setTag(kRowValueTag);
        row->addSubview(value);
        row->addSubview(editor_arrow(90));
        row->addSubview(editor_line(89, i < 2 ? 30 : 0));
        nscBarView_->addSubview(row);
    }
    content.addSubview(nscBarView_);

    // Figure.
    figureBarView_ = fnd::make<ui::View>(
        factory::set_sub_frame({0, kHeadBar + kNscBar + kGap, 640, kFigureBar}));
    figureBarView_->setBackgroundColor(gfx::Color::whiteColor());
    const char* const pictures[] = {"HeightEdit", "WeightEdit", "ChestCupEdit", "BWHEdit"};
    const char* const figureTexts[] = {" CM", " KG", " C", " - - "};
    const char* const figureSelectors[] = {
        "clickHeight:", "clickWeight:", "clickChestCup:", "clickBWH:"};
    for (int i = 0; i < 4; ++i) {
        // Four buttons 160 units wide fill 640. Each value label sits at 190 - 30 - 34 = 126, just
        // above the bottom edge.
        auto button = fnd::make<ui::Button>(factory::set_sub_frame({160 * float(i), 0, 160, 190}));
        button->setTag(kHeightTag + i);
        // The picture prefix plus "Normal.png" or "Hover.png" gives the two state images.
        button->setImage_forState(gfx::Image::named(std::string(pictures[i]) + "Normal.png"),
                                  ui::ControlState::Normal);
        button->setImage_forState(gfx::Image::named(std::string(pictures[i]) + "Hover.png"),
                                  ui::ControlState::Highlighted);
        button->addTarget(self, figureSelectors[i], ui::ControlEvent::TouchUpInside);
        auto value = editor_label({0, 190 - 30 - 34, 160, 34}, figureTexts[i], 28,
                                  gfx::Color::blackColor(), gfx::TextAlignment::Center);
        value->setTag(kFigureValueTag);
        button->addSubview(value);
        figureBarView_->addSubview(button);
    }
    content.addSubview(figureBarView_);

    // Remark.
    const float remarkTop = kHeadBar + kNscBar + kGap + kFigureBar + kGap;
    remarkBarView_ =
        fnd::make<ui::View>(factory::set_sub_frame({0, remarkTop, 640, kRemarkMinimum}));
    remarkBarView_->setBackgroundColor(gfx::Color::whiteColor());
    auto remark = fnd::make<ui::Button>(factory::set_sub_frame({0, 0, 640, kRemarkMinimum}));
    remark->setTag(kRemarkButtonTag);
    remark->addTarget(self, "clickRemark:", ui::ControlEvent::TouchUpInside);
    remark->addSubview(editor_label({30, 0, 120, 90}, "备注", 32, gfx::Color::blackColor()));
    auto value = editor_label({640 - 72 - 440, 27, 440, 36}, "", 28, gfx::Color::grayColor(),
                              gfx::TextAlignment::Right);
    value->setNumberOfLines(0);
    value->setTag(kRemarkLabelTag);
    remark->addSubview(value);
    auto arrow = editor_arrow(kRemarkMinimum);
    // Tag 1 lets refreshRemark find the arrow again to re-centre it.
    arrow->setTag(1);
    remark->addSubview(arrow);
    remarkBarView_->addSubview(remark);
    content.addSubview(remarkBarView_);
}

void InfoEditorController::refreshHead() {
    auto picture =
        std::dynamic_pointer_cast<ui::ImageView>(headBarView_->viewWithTag(kHeadImageTag));
    auto path = local_picture::path(local_picture::web_folder(), editorObj_->headImgStr());
    // Nothing changes when the name is empty or the file is not yet on disk; the path is computed
    // before the empty check but not used in that case.
    if (!picture || !path || editorObj_->headImgStr().empty()) return;
    std::error_code error;
    // The error_code overload reports a failed check as false instead of throwing.
    if (!std::filesystem::is_regular_file(*path, error)) return;
    if (auto image = gfx::Image::fromFile(*path)) picture->setImage(image);
}

void InfoEditorController::refreshNameSexCity() {
    // These defaults are written into the record itself, not only into the labels, so they remain
    // in the card after a save.
    if (blankText(editorObj_->sex())) editorObj_->setSex(kDefaultSex);
    if (blankText(editorObj_->locationId())) editorObj_->setLocationId(kDefaultLocationId);
    auto place = ModelCardEditorObject::provinceCityObjectForLocationId(editorObj_->locationId());
    valueLabel(kNameRowTag)->setText(editorObj_->nickName());
    valueLabel(kSexRowTag)->setText(editorObj_->sex());
    // The city label shows the province and the city separated by a space, with an empty string
    // for a missing part.
    valueLabel(kCityRowTag)
        ->setText(
            fnd::format("%@ %@", place->provinceStr().value_or(""), place->cityStr().value_or("")));
}

void InfoEditorController::refreshFigure() {
    // The unit follows the number with no space ("175CM"), so withoutUnit in clickRow removes
    // exactly these two characters.
    valueLabel(kHeightTag)->setText(editorObj_->height() + "CM");
    valueLabel(kWeightTag)->setText(editorObj_->weight() + "KG");
    // Inch and cup are joined with nothing between them, for example "34" and "C" give "34C".
    valueLabel(kChestCupTag)->setText(editorObj_->chestInch() + editorObj_->cup());
    valueLabel(kBWHTag)->setText(
        fnd::format("%@-%@-%@", editorObj_->chest(), editorObj_->waist(), editorObj_->hip()));
}

void InfoEditorController::refreshRemark() {
    // Resizes the bar, the button and the label, then re-centres the arrow. The heights follow the
    // same formula as tableView_heightForRowAtIndexPath.
    const float labelHeight = remarkLabelHeight();
    const float barHeight =
        std::max(labelHeight + design_units(kRemarkExtra), design_units(kRemarkMinimum));
    auto button = remarkBarView_->viewWithTag(kRemarkButtonTag);
    auto frame = remarkBarView_->frame();
    frame.size.height = barHeight;
    remarkBarView_->setFrame(frame);
    button->setFrame({0, 0, frame.width(), barHeight});
    auto label = valueLabel(kRemarkButtonTag);
    auto labelFrame = label->frame();
    labelFrame.size.height = labelHeight;
    label->setFrame(labelFrame);
    label->setText(editorObj_->remark());
    if (auto arrow = button->viewWithTag(1)) {
        auto arrowFrame = arrow->frame();
        // The arrow is centred in the new bar height: a 160-unit bar and a 90-unit arrow put its
        // top at 35.
        arrowFrame.origin.y = (barHeight - arrowFrame.height()) / 2;
        arrow->setFrame(arrowFrame);
    }
}

void InfoEditorController::clickHead() {
    // keep holds the page alive during the delegate call.
    auto keep = shared_from_this();
    fnd::withDelegate(delegate_,
                      [this](InfoEditorDelegate& d) { d.infoEditorSelectHeadImage(*this); });
}

void InfoEditorController::clickRow(int tag) {
    auto keep = shared_from_this();
    auto label = valueLabel(tag);
    // The delegate gets the shown text, so with no record loaded it receives placeholders such as
    // " " or " CM".
    const std::string text = label ? label->text() : std::string();
    fnd::withDelegate(delegate_, [this, tag, &text](InfoEditorDelegate& d) {
        switch (tag) {
            case kNameRowTag:
                d.infoEditor_editName(*this, text);
                break;
            case kSexRowTag:
                d.infoEditor_selectSex(*this, text);
                break;
            case kCityRowTag:
                d.infoEditor_selectCity(*this, text);
                break;
            case kHeightTag:
                // Height and weight lose their two-unit suffix; all other rows pass the text as
                // shown.
                d.infoEditor_editHeight(*this, withoutUnit(text));
                break;
            case kWeightTag:
                d.infoEditor_editWeight(*this, withoutUnit(text));
                break;
            case kChestCupTag:
                d.infoEditor_selectChestCup(*this, text);
                break;
            case kBWHTag:
                d.infoEditor_editBWH(*this, text);
                break;
            case kRemarkButtonTag:
                d.infoEditor_editRemark(*this, text);
                break;
            // An unknown tag calls no delegate method.
            default:
                break;
        }
    });
}

const fnd::SelectorTable& InfoEditorController::table() {
    // Each name must match a selector string passed to addTarget in buildBars.
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("clickHead:", &InfoEditorController::clickHead)
            .add("clickName:", &InfoEditorController::clickName)
            .add("clickSex:", &InfoEditorController::clickSex)
            .add("clickCity:", &InfoEditorController::clickCity)
            .add("clickHeight:", &InfoEditorController::clickHeight)
            .add("clickWeight:", &InfoEditorController::clickWeight)
            .add("clickChestCup:", &InfoEditorController::clickChestCup)
            .add("clickBWH:", &InfoEditorController::clickBWH)
            .add("clickRemark:", &InfoEditorController::clickRemark);
    return t;
}

}  // namespace zorvan
