/*
 * The measurements sheet: three number rows filled from the given object, checked when confirmed,
 * and reported to the delegate as a new object. Cancel reports nothing. Each field is tidied in
 * place while it is checked, so the user sees the text that was accepted or refused.
 */
#include "sections/card_editor/BWHEditorViewController.h"

#include "base/GRStringTool.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

void BWHEditorViewController::initWithEditorObject(std::shared_ptr<BWHEditorObject> bwh) {
    // A null object gives an empty one, so all three rows start with empty text.
    bwhObj_ = bwh ? std::move(bwh) : fnd::make<BWHEditorObject>();
    buildSheet(555, "请输入三围");
    const char* const names[] = {"胸围", "腰围", "臀围"};
    const std::string values[] = {bwhObj_->chestStr(), bwhObj_->waistStr(), bwhObj_->hipStr()};
    const gfx::Color grey = gfx::Color::white(0.67f);
    for (int i = 0; i < 3; ++i) {
        // Rows sit 100 units apart from 135: at 135, 235 and 335.
        auto row = addInputRow(135 + 100 * float(i));
        addLabel(*row, {30, 0, 100, 80}, names[i], 32, grey, gfx::TextAlignment::Left);
        fields_[std::size_t(i)] =
            addField(*row, {130, 0, 220, 80}, 36, ui::KeyboardType::NumbersAndPunctuation);
        fields_[std::size_t(i)]->setText(values[i]);
        addLabel(*row, {350, 0, 60, 80}, "CM", 32, grey, gfx::TextAlignment::Right);
    }
}

std::shared_ptr<BWHEditorViewController> BWHEditorViewController::create(
    std::shared_ptr<BWHEditorObject> bwh) {
    auto sheet = fnd::make<BWHEditorViewController>();
    sheet->initWithEditorObject(std::move(bwh));
    return sheet;
}

bool BWHEditorViewController::isPermitSave() {
    bool digitsOnly = true, inRange = true;
    for (auto& field : fields_) {
        // The value is parsed from the trimmed text before the zeros are cut, so "075" counts as
        // 75.
        const int value = fnd::str::intValue(fnd::str::trim(field->text()));
        // Every field is rewritten even after an earlier one fails, because the loop never stops
        // early.
        field->setText(GRStringTool::stringByCutHeadZeroWithPureNumandString(field->text()));
        digitsOnly = digitsOnly && GRStringTool::isPureNumandCharacters(field->text());
        inRange = inRange && value >= 1 && value <= 200;
    }
    // When both checks fail, only the digits notice shows.
    if (!digitsOnly) {
        create_active_factory::showAlterWithTitle(kDigitsOnlyNotice);
        return false;
    }
    if (!inRange) {
        create_active_factory::showAlterWithTitle(kRangeNotice);
        return false;
    }
    return true;
}

void BWHEditorViewController::clickCancel() {
    // The delegate may let go of the sheet during its call, so this reference keeps `this` valid
    // until the method returns.
    auto keep = shared_from_this();
    fnd::withDelegate(delegate_, [this](BWHEditorDelegate& d) { d.bwhEditorViewDidCancel(*this); });
}

void BWHEditorViewController::clickSure() {
    auto keep = shared_from_this();
    if (!isPermitSave()) return;
    // A fresh object is returned, and the object the sheet was opened with stays unchanged.
    auto result = fnd::make<BWHEditorObject>();
    result->setChestStr(fnd::str::trim(fields_[0]->text()));
    result->setWaistStr(fnd::str::trim(fields_[1]->text()));
    result->setHipStr(fnd::str::trim(fields_[2]->text()));
    fnd::withDelegate(delegate_, [this, &result](BWHEditorDelegate& d) {
        d.bwhEditorView_editBWH(*this, result);
    });
}

}  // namespace zorvan
