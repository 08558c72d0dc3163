/*
 * Edits one price item, made of price, follow-up price, hour unit and style, on a full-screen
 * page. initWithData copies the item and the style lists from the data, and then builds the top
 * bar and three rows. The unit picker and the style chooser each open at most once at a time and
 * write back into the item or the style field. Saving trims and checks the fields before writing
 * the item and passing it to the delegate. The editor keeps itself alive through self_ until
 * close_view.
 */
#include "sections/card_editor/SPEditorController.h"

#include "base/GRStringTool.h"
#include "fnd/format.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "gfx/image.h"
#include "kit/NSColor.h"
#include "kit/create_active_factory.h"
#include "sections/card_editor/editor_sheet_bar.h"
#include "sections/card_editor/editor_views.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// The text colour of the price and follow-up fields.
const gfx::Color kPriceColor = gfx::Color::rgb255(255, 80, 0);

// Counts a text as blank when it is empty after fnd::str::trim.
bool blank(const std::string& text) {
    return fnd::str::trim(text).empty();
}

// "2" when the unit text names 2 hours, else "4" when it names 4, else `otherwise`; a unit
// without text counts as 2 hours.
std::string hourOfUnit(const std::string& unit, const std::string& otherwise) {
    // Example: "元/4小时" gives "4". A unit that contains both digits gives "2", since 2 is checked
    // first. A unit with neither digit keeps `otherwise`.
    if (unit.empty()) return "2";
    if (fnd::str::contains(unit, "2")) return "2";
    if (fnd::str::contains(unit, "4")) return "4";
    return otherwise;
}

// Rows of the item editor use size 28.
std::shared_ptr<ui::Label> spRowLabel(const gfx::Rect& designFrame, const std::string& text,
                                      const gfx::Color& color, gfx::TextAlignment alignment) {
    return editor_label(designFrame, text, 28, color, alignment);
}

// A full-width separator 2 design units tall.
std::shared_ptr<ui::ImageView> horizontalLine(float designY) {
    auto line = fnd::make<ui::ImageView>(factory::set_sub_frame({0, designY, 640, 2}));
    line->setImage(gfx::Image::named("FoundLineHorizontal.png"));
    return line;
}

}  // namespace

void SPEditorController::initWithData(std::shared_ptr<SPEditorData> data) {
    // A null data object becomes a default one, so the editor always has an item and lists to
    // read.
    if (!data) data = fnd::make<SPEditorData>();
    view()->setFrame(ui::Screen::main().bounds());
    view()->setBackgroundColor(NSColor::HexadecimalColor("eeeeee"));
    // A strong reference to itself, so the editor lives as long as it is shown; close_view gives
    // it up.
    self_ = std::static_pointer_cast<SPEditorController>(shared_from_this());
    editorType_ = data->editorType();
    spEditorObj_ = data->spEditorObj() ? data->spEditorObj() : fnd::make<StylePriceEditorObject>();
    styleForSelectArr_ = data->styleForSelectArr();
    styleBeSelectedArr_ = data->styleBeSelectedArr();
    // Set when the item opens incomplete, with any of the price, follow-up, hour or style fields
    // blank. It is used only to block back on a main item.
    isFirstSaveMainStyle_ = blank(spEditorObj_->price()) || blank(spEditorObj_->continuePrice()) ||
                            blank(spEditorObj_->hour()) || blank(spEditorObj_->style());
    initTopBar();
    initContentView();
}

std::shared_ptr<SPEditorController> SPEditorController::create(std::shared_ptr<SPEditorData> data) {
    auto editor = fnd::make<SPEditorController>();
    editor->initWithData(std::move(data));
    return editor;
}

void SPEditorController::initTopBar() {
    auto bar =
        add_editor_sheet_bar(*view(), "编辑价格", shared_from_this(), "clickBack:", "clickToSave:");
    topBarView_ = bar.bar;
    backButton_ = bar.back;
    setBackButton(backButton_);
    saveButton_ = bar.save;
}

void SPEditorController::initContentView() {
    auto self = shared_from_this();
    // The rows start 30 units below the bar; 270 is three rows of 90.
    const float top = editor_sheet_bar_bottom() + design_units(30);
    auto rows = fnd::make<ui::View>(gfx::Rect{0, top, view()->bounds().width(), design_units(270)});
    rows->setBackgroundColor(gfx::Color::whiteColor());
    view()->addSubview(rows);

    const char* const captions[] = {"价格", "续拍", "风格"};
    const float widths[] = {300, 300, 450};
    const std::string texts[] = {spEditorObj_->price(), spEditorObj_->continuePrice(),
                                 spEditorObj_->style()};
    // Row i has tag i and its field has tag 30 + i, stored at fields_[i]. Price and follow-up use
    // the price colour.
    for (int i = 0; i < 3; ++i) {
        auto row = fnd::make<ui::View>(factory::set_sub_frame({0, 90 * float(i), 640, 90}));
        row->setTag(i);
        rows->addSubview(row);
        row->addSubview(spRowLabel({30, 0, 110, 90}, captions[i], gfx::Color::blackColor(),
                                   gfx::TextAlignment::Left));
        auto field = fnd::make<ui::TextField>(factory::set_sub_frame({150, 0, widths[i], 90}));
        field->setTag(30 + i);
        field->setFont(gfx::Font::systemFont(design_units(28)));
        field->setTextColor(i < 2 ? kPriceColor : gfx::Color::blackColor());
        field->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
        field->setText(texts[i]);
        field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self_));
        row->addSubview(field);
        fields_[std::size_t(i)] = field;
        // Only the second and third rows get a top separator.
        if (i > 0) row->addSubview(editor_line(0, 30));
    }

    auto priceRow = rows->subviews()[0];
    // Shows the item's hour, or 2 when the hour is blank, for example "元/2小时".
    unitLabel_ =
        spRowLabel({640 - 70 - 140, 0, 140, 90},
                   fnd::format("元/%@小时", blank(spEditorObj_->hour()) ? std::string("2")
                                                                        : spEditorObj_->hour()),
                   gfx::Color::grayColor(), gfx::TextAlignment::Right);
    unitLabel_->setTag(20);
    priceRow->addSubview(unitLabel_);
    auto drop = fnd::make<ui::ImageView>(factory::set_sub_frame({640 - 30 - 20, 39, 20, 12}));
    drop->setImage(gfx::Image::named("search_down.png"));
    priceRow->addSubview(drop);
    // A tap target over the right 200 units of the price row, which cover the unit label and the
    // arrow.
    unitButton_ = fnd::make<ui::Button>(factory::set_sub_frame({440, 0, 200, 90}));
    unitButton_->setTag(10);
    unitButton_->addTarget(self, "clickUnit:", ui::ControlEvent::TouchUpInside);
    priceRow->addSubview(unitButton_);

    auto followRow = rows->subviews()[1];
    // The follow-up unit is always shown as 2 hours.
    auto followUnit = spRowLabel({640 - 30 - 140, 0, 140, 90}, "元/2小时", gfx::Color::grayColor(),
                                 gfx::TextAlignment::Right);
    followUnit->setTag(21);
    followRow->addSubview(followUnit);
    auto followButton = fnd::make<ui::Button>(gfx::Rect{});
    followButton->setTag(11);
    followRow->addSubview(followButton);

    auto styleRow = rows->subviews()[2];
    styleRow->addSubview(editor_arrow(90));
    // The button lies over the style field, so the styles come only from the chooser.
    styleButton_ = fnd::make<ui::Button>(factory::set_sub_frame({150, 0, 490, 90}));
    styleButton_->setTag(12);
    styleButton_->addTarget(self, "clickStyle:", ui::ControlEvent::TouchUpInside);
    styleRow->addSubview(styleButton_);

    // A main item has no delete button.
    if (editorType_ == Main) return;
    // Placed 30 units below the rows, with lines at its top and bottom edges.
    deleteButton_ = fnd::make<ui::Button>(gfx::Rect{0, rows->frame().maxY() + design_units(30),
                                                    view()->bounds().width(), design_units(90)});
    deleteButton_->setBackgroundColor(gfx::Color::whiteColor());
    deleteButton_->addTarget(self, "clickDelete:", ui::ControlEvent::TouchUpInside);
    deleteButton_->addSubview(horizontalLine(0));
    deleteButton_->addSubview(horizontalLine(88));
    auto icon = fnd::make<ui::ImageView>(factory::set_sub_frame({220, 25, 40, 40}));
    icon->setImage(gfx::Image::named("SPDeleteBtnNormal.png"));
    deleteButton_->addSubview(icon);
    auto text = spRowLabel({275, 0, 300, 90}, "删除本项", gfx::Color::blackColor(),
                           gfx::TextAlignment::Left);
    text->setFont(gfx::Font::systemFont(design_units(32)));
    deleteButton_->addSubview(text);
    view()->addSubview(deleteButton_);
}

void SPEditorController::closeKeyboard() {
    view()->endEditing(true);
}

// Return only dismisses the keyboard.
std::optional<bool> SPEditorController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void SPEditorController::clickUnit() {
    closeKeyboard();
    // A second tap while a picker is open is ignored.
    if (unitPicker_) return;
    auto data = fnd::make<GRPickerViewData>();
    data->setKeyComponentsArr({kUnits[0], kUnits[1]});
    auto preset = fnd::make<GRPickerObject>();
    // The preset is the current unit label, so the picker opens on the unit shown.
    preset->setKeyComponentStr(unitLabel_->text());
    data->setDefaultObj(preset);
    unitPicker_ = GRPickerViewController::create(data);
    unitPicker_->setDelegate(std::weak_ptr<GRPickerViewDelegate>(self_));
    unitPicker_->view()->setFrame(view()->bounds());
    view()->addSubview(unitPicker_->view());
}

// The view goes at once and the release is deferred, since this runs from within the picker's
// callbacks.
void SPEditorController::closeUnitPicker() {
    if (!unitPicker_) return;
    unitPicker_->view()->removeFromSuperview();
    fnd::RunLoop::releaseLater(std::move(unitPicker_));
}

void SPEditorController::pickerControllerDidCancel(GRPickerViewController&) {
    closeUnitPicker();
}

void SPEditorController::pickerController_selectObject(GRPickerViewController&,
                                                       std::shared_ptr<GRPickerObject> object) {
    // A null object gives an empty unit. hourOfUnit then sets the hour to "2" and the label is
    // cleared.
    const std::string unit = object ? object->keyComponentStr() : std::string();
    spEditorObj_->setHour(hourOfUnit(unit, spEditorObj_->hour()));
    unitLabel_->setText(unit);
    closeUnitPicker();
}

void SPEditorController::clickStyle() {
    closeKeyboard();
    // The chooser is held weakly, so a new one opens only after the old one is gone.
    if (!styleChooser_.expired()) return;
    auto data = fnd::make<StyleSelectorData>();
    data->setStyleForSelectArr(styleForSelectArr_);
    data->setStyleBeSelectedArr(styleBeSelectedArr_);
    // Preselects the last style chosen here, or else the item's stored style.
    data->setMyStyle(!selectedStyle_.empty() ? selectedStyle_ : spEditorObj_->style());
    data->setIsMainStyle(editorType_ == Main);
    auto chooser = StyleSelectorController::create(data);
    chooser->setDelegate(std::weak_ptr<StyleSelectorDelegate>(self_));
    view()->addSubview(chooser->view());
    styleChooser_ = chooser;
}

void SPEditorController::styleSelector_selectStyle(StyleSelectorController& sheet,
                                                   const std::string& styles) {
    sheet.close_view();
    // The field shows the chosen text as given; selectedStyle_ keeps its trimmed form for the next
    // opening.
    fields_[2]->setText(styles);
    selectedStyle_ = fnd::str::trim(styles);
}

// Trims every field in place, even after finding an empty one, and returns false if any field is
// empty.
bool SPEditorController::trimFields() {
    bool complete = true;
    for (auto& field : fields_) {
        field->setText(fnd::str::trim(field->text()));
        complete = complete && !field->text().empty();
    }
    return complete;
}

// Checks run in order: all fields filled, then both prices within 10 to 10000 inclusive, then the
// digit check. The first failure shows its notice and stops before the item is touched.
void SPEditorController::clickToSave() {
    auto keep = shared_from_this();
    closeKeyboard();
    if (!trimFields()) {
        create_active_factory::showAlterWithTitle(kIncompleteNotice);
        return;
    }
    const std::string& price = fields_[0]->text();
    const std::string& follow = fields_[1]->text();
    const int p = fnd::str::intValue(price), c = fnd::str::intValue(follow);
    if (p < 10 || p > 10000 || c < 10 || c > 10000) {
        create_active_factory::showAlterWithTitle(kPriceRangeNotice);
        return;
    }
    if (!GRStringTool::isPureNumandCharacters(price) ||
        !GRStringTool::isPureNumandCharacters(follow)) {
        create_active_factory::showAlterWithTitle(kWholePriceNotice);
        return;
    }
    // The item changes only after every check passes, and the hour is derived again from the unit
    // label.
    spEditorObj_->setPrice(price);
    spEditorObj_->setContinuePrice(follow);
    spEditorObj_->setStyle(fields_[2]->text());
    spEditorObj_->setHour(hourOfUnit(unitLabel_->text(), spEditorObj_->hour()));
    auto item = spEditorObj_;
    fnd::withDelegate(
        delegate_, [this, &item](SPEditorDelegate& d) { d.spEditor_editSpEditorObj(*this, item); });
}

// Back is blocked only for a main item that opened incomplete and still has an empty field while
// styles are offered. Back also trims the fields.
void SPEditorController::clickBack() {
    closeKeyboard();
    // With no style offered at all the main item could never be completed, so back lets the
    // user out rather than trapping them here.
    if (editorType_ == Main && !trimFields() && isFirstSaveMainStyle_ &&
        !styleForSelectArr_.empty()) {
        create_active_factory::showAlterWithTitle(kMainEmptyNotice);
        return;
    }
    close_view();
}

// Only an Other item reports a deletion; either way the editor then closes.
void SPEditorController::clickDelete() {
    auto keep = shared_from_this();
    if (editorType_ == Other) {
        auto item = spEditorObj_;
        fnd::withDelegate(delegate_, [this, &item](SPEditorDelegate& d) {
            d.spEditor_deleteSpEditorObj(*this, item);
        });
    }
    close_view();
}

// Closes the picker and the chooser, and then gives up self_ through a deferred release. The check
// makes a second call skip the release.
void SPEditorController::close_view() {
    closeUnitPicker();
    if (auto chooser = styleChooser_.lock()) chooser->close_view();
    view()->removeFromSuperview();
    if (self_) fnd::RunLoop::releaseLater(std::move(self_));
}

// Maps the five selectors used by the top bar and the buttons built here.
const fnd::SelectorTable& SPEditorController::table() {
    static const fnd::SelectorTable t = fnd::SelectorTable()
                                            .add("clickUnit:", &SPEditorController::clickUnit)
                                            .add("clickStyle:", &SPEditorController::clickStyle)
                                            .add("clickToSave:", &SPEditorController::clickToSave)
                                            .add("clickBack:", &SPEditorController::clickBack)
                                            .add("clickDelete:", &SPEditorController::clickDelete);
    return t;
}

}  // namespace zorvan
