// The model card editor's answers to its pages and to the pickers, sheets and small editors it
// lays over itself.
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "sections/card_editor/CityPickerController.h"
#include "sections/card_editor/ModelCardEditorController.h"

namespace zorvan {

namespace {

// Builds picker data with the keys as the first column and the values as an optional second column
// (left empty for one-column pickers). It presets the selection to the card's current value, e.g.
// keys 30 to 38, cups A to E+, preset "34" and "C".
std::shared_ptr<GRPickerViewData> pickerData(std::vector<std::string> keys,
                                             std::vector<std::string> values,
                                             const std::string& key,
                                             std::optional<std::string> value = std::nullopt) {
    auto data = fnd::make<GRPickerViewData>();
    data->setKeyComponentsArr(std::move(keys));
    data->setValueComponentsArr(std::move(values));
    auto preset = fnd::make<GRPickerObject>();
    preset->setKeyComponentStr(key);
    preset->setValueComponentStr(std::move(value));
    data->setDefaultObj(preset);
    return data;
}

}  // namespace

// No frame is set here. openPicker sizes its picker to the full bounds, and the other sheets keep
// the frame they were created with.
void ModelCardEditorController::showOver(const std::shared_ptr<ui::View>& sheet) {
    view()->addSubview(sheet);
}

void ModelCardEditorController::openPicker(int tag,
                                           std::shared_ptr<GRPickerViewController> picker) {
    // Closing the old picker first removes its view, so two pickers never stack.
    closePicker();
    picker_ = std::move(picker);
    picker_->setPickerTag(tag);
    // The delegate is held weakly: picker_ already owns the picker strongly, and a strong link
    // back would form a cycle.
    picker_->setDelegate(std::weak_ptr<GRPickerViewDelegate>(
        std::static_pointer_cast<ModelCardEditorController>(shared_from_this())));
    // The picker covers the whole screen.
    picker_->view()->setFrame(view()->bounds());
    showOver(picker_->view());
}

void ModelCardEditorController::closePicker() {
    if (!picker_) return;
    picker_->view()->removeFromSuperview();
    // Moving the picker out empties picker_ at once, but the picker itself is freed on a later
    // turn. closePicker runs from inside the picker's own callbacks, and destroying it now would
    // free the object whose method is still running.
    fnd::RunLoop::releaseLater(std::move(picker_));
}

void ModelCardEditorController::infoEditor_selectSex(InfoEditorController&, const std::string&) {
    if (!editorObj()) return;
    openPicker(SexPicker,
               GRPickerViewController::create(pickerData({"男", "女"}, {}, editorObj()->sex())));
}

void ModelCardEditorController::infoEditor_selectCity(InfoEditorController&, const std::string&) {
    if (!editorObj()) return;
    auto picker = fnd::make<CityPickerController>();
    picker->initWithData(CityPickerController::dataForLocationId(editorObj()->locationId()));
    openPicker(CityPicker, picker);
}

void ModelCardEditorController::infoEditor_selectChestCup(InfoEditorController&,
                                                          const std::string&) {
    if (!editorObj()) return;
    openPicker(ChestCupPicker, GRPickerViewController::create(pickerData(
                                   {"30", "32", "34", "36", "38"}, {"A", "B", "C", "D", "E+"},
                                   editorObj()->chestInch(), editorObj()->cup())));
}

// Offers head counts 1 to 10 as one-column keys, preset to the card's current date number.
void ModelCardEditorController::stylePriceEditor_selectDateNum(StylePriceEditorController&, int) {
    if (!editorObj()) return;
    std::vector<std::string> people;
    for (int i = 1; i <= 10; ++i)
        people.push_back(std::to_string(i));
    openPicker(PeoplePicker,
               GRPickerViewController::create(pickerData(people, {}, editorObj()->dateNum())));
}

void ModelCardEditorController::pickerControllerDidCancel(GRPickerViewController&) {
    closePicker();
}

void ModelCardEditorController::pickerController_selectObject(
    GRPickerViewController& picker, std::shared_ptr<GRPickerObject> object) {
    // The tag is read before closing. The picker is always dismissed, even when nothing was chosen
    // or no card is loaded.
    const int tag = picker.pickerTag();
    closePicker();
    if (!object || !editorObj()) return;
    const std::string key = object->keyComponentStr();
    // One-column pickers carry no value, which becomes an empty string here.
    const std::string value = object->valueComponentStr().value_or("");
    switch (tag) {
        case SexPicker:
            editorObj()->setSex(key);
            break;
        case CityPicker:
            // For the city picker the key is the province and the value is the city, and together
            // they give one location id.
            editorObj()->setLocationId(
                ModelCardEditorObject::locationIdForProvince_city(key, value));
            break;
        case ChestCupPicker:
            editorObj()->setChestInch(key);
            editorObj()->setCup(value);
            break;
        // The head count is shown on the style-price page, so only that page reloads. The early
        // return skips the info reload.
        case PeoplePicker:
            editorObj()->setDateNum(key);
            stylePriceEditor_->reloadStylePriceDataWithObject(editorObj());
            return;
        // An unknown tag writes nothing and reloads nothing.
        default:
            return;
    }
    // Sex, city and chest cup are all shown on the info page.
    infoEditor_->reloadInfoDataWithObject(editorObj());
}

void ModelCardEditorController::openNumberSheet(int type, const std::string& shown) {
    if (!editorObj()) return;
    // An earlier sheet's view is taken off screen before numberSheet_ is replaced, so only one
    // number sheet is visible.
    if (numberSheet_) numberSheet_->view()->removeFromSuperview();
    auto data = fnd::make<GREditorViewData>();
    data->setEditorType(type);
    data->setDefaultValue(shown);
    numberSheet_ = GREditorViewController::create(data);
    numberSheet_->setEditorTag(type);
    numberSheet_->setDelegate(std::weak_ptr<GREditorViewDelegate>(
        std::static_pointer_cast<ModelCardEditorController>(shared_from_this())));
    showOver(numberSheet_->view());
}

void ModelCardEditorController::infoEditor_editHeight(InfoEditorController&,
                                                      const std::string& shown) {
    openNumberSheet(0, shown);
}

void ModelCardEditorController::infoEditor_editWeight(InfoEditorController&,
                                                      const std::string& shown) {
    openNumberSheet(1, shown);
}

// Only the tracked sheet is released. A sheet that numberSheet_ no longer points to just has its
// view removed.
void ModelCardEditorController::editorControllerDidCancel(GREditorViewController& sheet) {
    sheet.view()->removeFromSuperview();
    if (numberSheet_.get() == &sheet) fnd::RunLoop::releaseLater(std::move(numberSheet_));
}

void ModelCardEditorController::editorController_editorString(GREditorViewController& sheet,
                                                              const std::string& text) {
    // The tag is read before closing, because closing may hand numberSheet_ off for release.
    const int tag = sheet.editorTag();
    editorControllerDidCancel(sheet);
    if (!editorObj()) return;
    // Tag 0 sets height, tag 1 sets weight, and any other tag changes nothing and skips the
    // reload.
    if (tag == 0)
        editorObj()->setHeight(text);
    else if (tag == 1)
        editorObj()->setWeight(text);
    else
        return;
    infoEditor_->reloadInfoDataWithObject(editorObj());
}

void ModelCardEditorController::infoEditor_editBWH(InfoEditorController&, const std::string&) {
    if (!editorObj()) return;
    // A second BWH sheet replaces the first, whose view is removed before bwhSheet_ is
    // overwritten.
    if (bwhSheet_) bwhSheet_->view()->removeFromSuperview();
    auto bwh = fnd::make<BWHEditorObject>();
    bwh->setChestStr(editorObj()->chest());
    bwh->setWaistStr(editorObj()->waist());
    bwh->setHipStr(editorObj()->hip());
    bwhSheet_ = BWHEditorViewController::create(bwh);
    bwhSheet_->setDelegate(std::weak_ptr<BWHEditorDelegate>(
        std::static_pointer_cast<ModelCardEditorController>(shared_from_this())));
    showOver(bwhSheet_->view());
}

void ModelCardEditorController::bwhEditorViewDidCancel(BWHEditorViewController& sheet) {
    sheet.view()->removeFromSuperview();
    if (bwhSheet_.get() == &sheet) fnd::RunLoop::releaseLater(std::move(bwhSheet_));
}

void ModelCardEditorController::bwhEditorView_editBWH(BWHEditorViewController& sheet,
                                                      std::shared_ptr<BWHEditorObject> bwh) {
    // The sheet is closed before the null checks, so a null result still dismisses it.
    bwhEditorViewDidCancel(sheet);
    if (!editorObj() || !bwh) return;
    editorObj()->setChest(bwh->chestStr());
    editorObj()->setWaist(bwh->waistStr());
    editorObj()->setHip(bwh->hipStr());
    infoEditor_->reloadInfoDataWithObject(editorObj());
}

// The controller keeps no reference to this editor; it closes itself with close_view when its
// answer arrives.
void ModelCardEditorController::infoEditor_editName(InfoEditorController&,
                                                    const std::string& name) {
    if (!editorObj()) return;
    auto editor = NameEditorController::create(name);
    editor->setDelegate(std::weak_ptr<NameEditorDelegate>(
        std::static_pointer_cast<ModelCardEditorController>(shared_from_this())));
    showOver(editor->view());
}

void ModelCardEditorController::nameEditor_editorName(NameEditorController& editor,
                                                      const std::string& name) {
    // By the time this arrives, NameEditorController has already refused blank names and removed
    // six-per-em spaces.
    editor.close_view();
    if (!editorObj()) return;
    editorObj()->setNickName(name);
    infoEditor_->reloadInfoDataWithObject(editorObj());
}

void ModelCardEditorController::infoEditor_editRemark(InfoEditorController&,
                                                      const std::string& remark) {
    if (!editorObj()) return;
    auto editor = RemarkEditorController::create(remark, 0);
    editor->setDelegate(std::weak_ptr<RemarkEditorDelegate>(
        std::static_pointer_cast<ModelCardEditorController>(shared_from_this())));
    showOver(editor->view());
}

void ModelCardEditorController::remarkEditor_editorRemark(RemarkEditorController& editor,
                                                          const std::string& remark) {
    editor.close_view();
    if (!editorObj()) return;
    editorObj()->setRemark(remark);
    infoEditor_->reloadInfoDataWithObject(editorObj());
}

void ModelCardEditorController::stylePriceEditor_selectCreditReqGrade(StylePriceEditorController&,
                                                                      const std::string& grade) {
    if (!editorObj()) return;
    // The grade arrives as text and is converted with fnd::str::intValue. The sheet lists the
    // card's own credit requirement texts.
    auto sheet = CreditReqEditorController::create(editorObj()->creditReqTextArr(),
                                                   fnd::str::intValue(grade));
    sheet->setDelegate(std::weak_ptr<CreditReqEditorDelegate>(
        std::static_pointer_cast<ModelCardEditorController>(shared_from_this())));
    showOver(sheet->view());
}

void ModelCardEditorController::creditReqEditor_selectCreditGrade(CreditReqEditorController& sheet,
                                                                  int grade) {
    sheet.close_view();
    if (!editorObj()) return;
    // The chosen grade is stored back as decimal text, e.g. 3 becomes "3".
    editorObj()->setCreditReq(std::to_string(grade));
    stylePriceEditor_->reloadStylePriceDataWithObject(editorObj());
}

void ModelCardEditorController::openItemEditor(std::shared_ptr<StylePriceEditorObject> item,
                                               std::vector<std::string> taken, int type, int tag) {
    auto data = fnd::make<SPEditorData>();
    data->setSpEditorObj(std::move(item));
    // editorObj() is used unchecked here, so every caller must first return when no card is
    // loaded, as both callers do.
    data->setStyleForSelectArr(editorObj()->styleForSelectArray());
    data->setStyleBeSelectedArr(std::move(taken));
    data->setEditorType(type);
    auto editor = SPEditorController::create(data);
    editor->setTag(tag);
    // Only the most recently opened item editor is remembered.
    itemEditor_ = editor;
    editor->setDelegate(std::weak_ptr<SPEditorDelegate>(
        std::static_pointer_cast<ModelCardEditorController>(shared_from_this())));
    showOver(editor->view());
}

void ModelCardEditorController::stylePriceEditor_forCell_editStylePrice(
    StylePriceEditorController&, StylePriceCell& cell,
    std::shared_ptr<StylePriceEditorObject> item) {
    if (!editorObj()) return;
    // A cell tag of 0 opens the main item, and any other tag opens an other item at that position,
    // e.g. tag 2 opens others[1].
    openItemEditor(std::move(item), cell.forbidStyleArr(),
                   cell.tag() == 0 ? SPEditorController::Main : SPEditorController::Other,
                   cell.tag());
}

void ModelCardEditorController::stylePriceEditor_addMoreWithForbidStyleArr(
    StylePriceEditorController&, const std::vector<std::string>& taken) {
    if (!editorObj()) return;
    // When every selectable style is already taken, the notice is shown and no empty item is
    // created.
    if (!StylePriceEditorController::hasFreeStyle(editorObj()->styleForSelectArray(), taken)) {
        create_active_factory::showAlterWithTitle(kNoFreeStyleNotice);
        return;
    }
    openItemEditor(fnd::make<StylePriceEditorObject>(), taken, SPEditorController::New,
                   int(editorObj()->otherStyleArray().size()));
}

void ModelCardEditorController::spEditor_editSpEditorObj(
    SPEditorController& editor, std::shared_ptr<StylePriceEditorObject> item) {
    editor.close_view();
    if (!editorObj() || !item) return;
    // A reference into the card's own list, so replacing or appending below changes the card
    // itself.
    auto& others = editorObj()->otherStyleArray();
    switch (editor.editorType()) {
        case SPEditorController::Main:
            editorObj()->setMainStyleObj(item);
            break;
        case SPEditorController::Other:
            // A number outside the list names no item; nothing is replaced.
            if (editor.tag() >= 1 && std::size_t(editor.tag()) <= others.size())
                others[std::size_t(editor.tag() - 1)] = item;
            break;
        case SPEditorController::New:
            others.push_back(item);
            break;
        default:
            return;
    }
    stylePriceEditor_->reloadStylePriceDataWithObject(editorObj());
}

void ModelCardEditorController::spEditor_deleteSpEditorObj(
    SPEditorController& editor, std::shared_ptr<StylePriceEditorObject>) {
    if (!editorObj()) return;
    auto& others = editorObj()->otherStyleArray();
    // Tag k erases others[k-1]. An out-of-range tag removes nothing, but the page still reloads.
    if (editor.tag() >= 1 && std::size_t(editor.tag()) <= others.size())
        others.erase(others.begin() + (editor.tag() - 1));
    stylePriceEditor_->reloadStylePriceDataWithObject(editorObj());
}

}  // namespace zorvan
