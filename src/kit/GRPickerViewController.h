#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/selector_table.h"
#include "kit/GRPickerObject.h"
#include "kit/GRPickerViewData.h"
#include "ui/picker_view.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace zorvan {

class GRPickerViewController;

// The owner of a picker sheet. It removes the sheet's view and releases the controller in
// either answer; the controller stays alive until the answer's event has finished.
class GRPickerViewDelegate {
  public:
    virtual ~GRPickerViewDelegate() = default;
    virtual void pickerControllerDidCancel(GRPickerViewController& picker) = 0;
    virtual void pickerController_selectObject(GRPickerViewController& picker,
                                               std::shared_ptr<GRPickerObject> object) = 0;
};

// A one- or two-column picker on a sheet over a 60 % black veil. The caller fills a
// GRPickerViewData, makes the controller with initWithData, sets the delegate and pickerTag and
// adds the controller's view over its own. Two columns show when both columns have texts; a
// subclass gives the second column for the first column's choice (cityArrayForProvince).
//
// With nothing to choose (an empty first column, or a two-column picker whose second column has
// no rows) the sheet shows the empty wheels and confirming reports a cancel: no choice.
class GRPickerViewController : public ui::ViewController,
                               public ui::PickerViewDataSource,
                               public ui::PickerViewDelegate {
  public:
    GRPickerViewController() = default;
    void initWithData(std::shared_ptr<GRPickerViewData> data);
    static std::shared_ptr<GRPickerViewController> create(std::shared_ptr<GRPickerViewData> data);

    // Builds the picker when there is none, stores the record and reloads every column; the
    // columns taken at creation stay. Null does nothing.
    void reloadPickerDataWithInfo(std::shared_ptr<GRPickerViewData> data);
    // The second column for the first column's current choice; nullopt keeps it.
    virtual std::optional<std::vector<std::string>> cityArrayForProvince() { return std::nullopt; }

    const std::weak_ptr<GRPickerViewDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GRPickerViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    int pickerTag() const { return pickerTag_; }
    void setPickerTag(int tag) { pickerTag_ = tag; }
    const std::shared_ptr<GRPickerViewData>& data() const { return data_; }
    const std::shared_ptr<ui::PickerView>& pickerView() const { return pickerView_; }
    const std::vector<std::string>& keysArr() const { return keysArr_; }
    const std::vector<std::string>& valuesArr() const { return valuesArr_; }
    void setValuesArr(std::vector<std::string> values) { valuesArr_ = std::move(values); }
    const std::shared_ptr<GRPickerObject>& defaultObj() const { return defaultObj_; }
    const std::shared_ptr<ui::ImageView>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ui::Button>& sureButton() const { return sureButton_; }

    // The sheet's buttons.
    void clickCancel();
    void clickSure();

    // Picker data source and delegate.
    int numberOfComponentsInPickerView(ui::PickerView&) override;
    int pickerView_numberOfRowsInComponent(ui::PickerView&, int component) override;
    std::optional<std::string> pickerView_titleForRow_forComponent(ui::PickerView&, int row,
                                                                   int component) override;
    void pickerView_didSelectRow_inComponent(ui::PickerView&, int row, int component) override;

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

    void loadView() override;

  private:
    bool hasTwoColumns() const;
    void buildPicker();
    void selectDefault();
    std::shared_ptr<GRPickerObject> chosenObject();

    std::weak_ptr<GRPickerViewDelegate> delegate_;
    int pickerTag_ = 0;
    std::shared_ptr<GRPickerViewData> data_;
    std::vector<std::string> keysArr_;
    std::vector<std::string> valuesArr_;
    std::shared_ptr<GRPickerObject> defaultObj_;
    // Made with a second column: it stays (perhaps empty) while the first column changes.
    bool dependentColumn_ = false;
    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::PickerView> pickerView_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::Button> sureButton_;
};

}  // namespace zorvan
