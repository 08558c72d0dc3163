/*
 * Builds the province and city picker's input from a location id and supplies the cities for the
 * province row that is selected. Both use the province and city lookups of ModelCardEditorObject.
 */
#include "sections/card_editor/CityPickerController.h"

#include "service/ModelCardEditorObject.h"

namespace zorvan {

std::shared_ptr<GRPickerViewData> CityPickerController::dataForLocationId(
    const std::string& locationId) {
    auto names = ModelCardEditorObject::provinceCityObjectForLocationId(locationId);
    auto chosen = fnd::make<GRPickerObject>();
    chosen->setValueComponentStr(names->cityStr());
    auto data = fnd::make<GRPickerViewData>();
    // A known province keeps the cities the lookup returned with it.
    if (names->provinceStr()) {
        chosen->setKeyComponentStr(*names->provinceStr());
        data->setValueComponentsArr(names->cityArr());
    } else if (!names->provinceArr().empty()) {
        chosen->setKeyComponentStr(names->provinceArr().front());
        data->setValueComponentsArr(
            ModelCardEditorObject::cityArrayForProvince(names->provinceArr().front()));
    }
    data->setKeyComponentsArr(names->provinceArr());
    data->setDefaultObj(chosen);
    return data;
}

std::optional<std::vector<std::string>> CityPickerController::cityArrayForProvince() {
    if (!pickerView()) return std::nullopt;
    int row = pickerView()->selectedRowInComponent(0);
    // A row of -1 (nothing selected) or one beyond the provinces gives nullopt instead of indexing
    // out of range.
    if (row < 0 || row >= int(keysArr().size())) return std::nullopt;
    return ModelCardEditorObject::cityArrayForProvince(keysArr()[std::size_t(row)]);
}

}  // namespace zorvan
