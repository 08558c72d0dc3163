/*
 * Runs the sheet for entering one whole number. initWithData chooses a NumberKind from editorType,
 * which supplies the sheet title, the unit label and the limits, and it builds a number-pad field
 * filled with the default value. Confirm runs isPermitSave, which normalises the text, writes it
 * back and checks it, and only then passes the field text to the delegate. Cancel only informs the
 * delegate. A type other than 0 or 1 gets an empty title and unit, and its check always passes.
 */
#include "sections/card_editor/GREditorViewController.h"

#include "base/GRStringTool.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

namespace {

// most is the inclusive upper bound, and notice is the alert shown when the value is outside 1 to
// most.
struct NumberKind {
    const char* title;
    const char* unit;
    int most;
    const char* notice;
};

// Indexed by editorType; another type has no title, unit or checks.
const NumberKind kNumberKinds[] = {
    {"请输入身高", "CM", 220, "请输入您的正确身高，以CM计算"},
    {"请输入体重", "KG", 150, "请输入您的正确体重，以KG计算"},
};

// Only 0 and 1 index the table; any other type returns null, so the array is never read out of
// bounds.
const NumberKind* numberKind(int type) {
    return type == 0 || type == 1 ? &kNumberKinds[type] : nullptr;
}

}  // namespace

void GREditorViewController::initWithData(std::shared_ptr<GREditorViewData> data) {
    // A null data is replaced by a fresh object, whose editorType of 0 makes this a height sheet.
    data_ = data ? std::move(data) : fnd::make<GREditorViewData>();
    const NumberKind* kind = numberKind(data_->editorType());
    buildSheet(355, kind ? kind->title : "");

    auto row = addInputRow(135);
    textField_ = addField(*row, {30, 0, 320, 80}, 32, ui::KeyboardType::NumberPad);
    if (!data_->defaultValue().empty()) textField_->setText(data_->defaultValue());
    unitLabel_ = addLabel(*row, {350, 0, 60, 80}, kind ? kind->unit : "", 36,
                          gfx::Color::white(0.67f), gfx::TextAlignment::Right);
}

std::shared_ptr<GREditorViewController> GREditorViewController::create(
    std::shared_ptr<GREditorViewData> data) {
    auto sheet = fnd::make<GREditorViewController>();
    sheet->initWithData(std::move(data));
    return sheet;
}

bool GREditorViewController::isPermitSave() {
    const std::string text =
        GRStringTool::stringByCutHeadZeroWithPureNumandString(textField_->text());
    textField_->setText(text);
    const NumberKind* kind = numberKind(data_->editorType());
    // With no kind, any text is accepted, empty text included.
    if (!kind) return true;
    const int value = fnd::str::intValue(text);
    // For a height of "0230", the cut gives "230", and 230 > 220 shows the height notice. The
    // range is checked before the digits-only check, so a text that fails both shows the range
    // notice.
    if (value < 1 || value > kind->most) {
        create_active_factory::showAlterWithTitle(kind->notice);
        return false;
    }
    if (!GRStringTool::isPureNumandCharacters(text)) {
        create_active_factory::showAlterWithTitle(kDigitsOnlyNotice);
        return false;
    }
    return true;
}

void GREditorViewController::clickCancel() {
    // keep holds the sheet alive while the delegate takes it off the screen.
    auto keep = shared_from_this();
    fnd::withDelegate(delegate_,
                      [this](GREditorViewDelegate& d) { d.editorControllerDidCancel(*this); });
}

void GREditorViewController::clickSure() {
    auto keep = shared_from_this();
    if (!isPermitSave()) return;
    // This reads the field after isPermitSave has written the cut text back, so the delegate
    // receives the normalised text.
    const std::string text = textField_->text();
    fnd::withDelegate(delegate_, [this, &text](GREditorViewDelegate& d) {
        d.editorController_editorString(*this, text);
    });
}

}  // namespace zorvan
