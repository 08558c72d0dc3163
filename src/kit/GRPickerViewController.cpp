/*
 * Runs a picker sheet. loadView makes a full-screen veil; initWithData works on that view, copies
 * the default object and both columns from the data, centres the sheet, builds the wheel and adds
 * two buttons. The wheel asks this controller for counts and titles, and a choice in the first
 * column of a two-column picker asks cityArrayForProvince for a new second column. The buttons
 * reach clickCancel and clickSure through table() by name; both keep the controller alive until
 * the event ends and then answer the delegate.
 */
#include "kit/GRPickerViewController.h"

#include <algorithm>

#include "fnd/run_loop.h"
#include "gfx/image.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

using factory = create_active_factory;

// The index of the text in the list, or 0.
int indexOr0(const std::vector<std::string>& list, const std::optional<std::string>& text) {
    if (!text) return 0;
    auto it = std::find(list.begin(), list.end(), *text);
    return it == list.end() ? 0 : int(it - list.begin());
}

// Bounds-checked row lookup: a row outside 0 to size − 1 gives nullopt, which shows as an empty
// title and makes chosenObject give up.
std::optional<std::string> at(const std::vector<std::string>& list, int row) {
    if (row < 0 || row >= int(list.size())) return std::nullopt;
    return list[std::size_t(row)];
}

}  // namespace

// The veil covers the whole screen, the status strip too, as an alert's does: laid over a
// screen as it is, or sized to a full-screen view by its caller, without stretching the sheet.
void GRPickerViewController::loadView() {
    auto veil = fnd::make<ui::View>(ui::Screen::main().bounds());
    veil->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                              ui::AutoresizingMask::FlexibleHeight);
    setView(std::move(veil));
}

void GRPickerViewController::initWithData(std::shared_ptr<GRPickerViewData> data) {
    auto veil = view();
    veil->setBackgroundColor(gfx::Color::white(0, 0.6f));
    data_ = std::move(data);
    if (data_) {
        defaultObj_ = data_->defaultObj();
        keysArr_ = data_->keyComponentsArr();
        valuesArr_ = data_->valueComponentsArr();
    }
    // Fixed here, so hasTwoColumns stays true later even if cityArrayForProvince empties the
    // second column.
    dependentColumn_ = !keysArr_.empty() && !valuesArr_.empty();

    float width = factory::fit_width_to_bound(540), height = factory::fit_width_to_bound(440);
    gfx::Point centre = veil->bounds().center();
    bgView_ = fnd::make<ui::ImageView>(
        gfx::Rect(centre.x - width / 2, centre.y - height / 2, width, height));
    bgView_->layer().setCornerRadius(factory::fit_width_to_bound(10));
    bgView_->setUserInteractionEnabled(true);
    bgView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                 ui::AutoresizingMask::FlexibleHeight);
    if (auto picture = gfx::Image::named("PickerBgImg.png"))
        bgView_->setImage(picture->stretchable(270, 100));
    veil->addSubview(bgView_);

    // The wheel is added before the buttons, so the buttons lie above it in the sheet's subviews.
    buildPicker();

    auto self = shared_from_this();
    float buttonHeight = factory::fit_width_to_bound(88);
    // The cancel button takes the left half of the bottom strip and the confirm button the right
    // half.
    cancelButton_ =
        fnd::make<ui::Button>(gfx::Rect(0, height - buttonHeight, width / 2, buttonHeight));
    // These names must match the entries in table(), which map them to methods.
    cancelButton_->addTarget(self, "clickCancel:", ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(cancelButton_);
    sureButton_ =
        fnd::make<ui::Button>(gfx::Rect(width / 2, height - buttonHeight, width / 2, buttonHeight));
    sureButton_->addTarget(self, "clickSure:", ui::ControlEvent::TouchUpInside);
    bgView_->addSubview(sureButton_);
}

std::shared_ptr<GRPickerViewController> GRPickerViewController::create(
    std::shared_ptr<GRPickerViewData> data) {
    auto picker = fnd::make<GRPickerViewController>();
    picker->initWithData(std::move(data));
    return picker;
}

void GRPickerViewController::buildPicker() {
    // The data source and delegate are held weakly, so the controller's owner must keep it alive
    // while the wheel is shown.
    auto self = std::static_pointer_cast<GRPickerViewController>(shared_from_this());
    // The wheel fills the sheet above its buttons with five whole rows (a 160-unit wheel would
    // show one row and cut the next), and clips the rows turning out of sight, as a wheel does.
    pickerView_ = fnd::make<ui::PickerView>(factory::set_sub_frame({0, 16, 540, 320}));
    pickerView_->setClipsToBounds(true);
    pickerView_->setDataSource(std::weak_ptr<ui::PickerViewDataSource>(self));
    pickerView_->setDelegate(std::weak_ptr<ui::PickerViewDelegate>(self));
    pickerView_->setShowsSelectionIndicator(true);
    if (bgView_) bgView_->addSubview(pickerView_);
    // Reloaded before selectDefault so that the rows exist to be selected.
    pickerView_->reloadAllComponents();
    selectDefault();
}

void GRPickerViewController::selectDefault() {
    std::optional<std::string> key, value;
    if (defaultObj_) {
        key = defaultObj_->keyComponentStr();
        value = defaultObj_->valueComponentStr();
    }
    // A missing default, or a text not in the column, selects row 0; the second column is set only
    // when it has values.
    pickerView_->selectRow_inComponent_animated(indexOr0(keysArr_, key), 0, false);
    if (!valuesArr_.empty())
        pickerView_->selectRow_inComponent_animated(indexOr0(valuesArr_, value), 1, false);
}

void GRPickerViewController::reloadPickerDataWithInfo(std::shared_ptr<GRPickerViewData> data) {
    if (!data) return;
    // buildPicker also reselects the default row.
    if (!pickerView_) buildPicker();
    data_ = std::move(data);
    pickerView_->reloadAllComponents();
}

bool GRPickerViewController::hasTwoColumns() const {
    return dependentColumn_ || (!keysArr_.empty() && !valuesArr_.empty());
}

int GRPickerViewController::numberOfComponentsInPickerView(ui::PickerView&) {
    return hasTwoColumns() ? 2 : 1;
}

// With two columns, any component past the second reports one row. A one-column picker with no
// keys reports one row, which shows the empty title.
int GRPickerViewController::pickerView_numberOfRowsInComponent(ui::PickerView&, int component) {
    if (hasTwoColumns()) {
        if (component == 0) return int(keysArr_.size());
        if (component == 1) return int(valuesArr_.size());
        return 1;
    }
    return keysArr_.empty() ? 1 : int(keysArr_.size());
}

std::optional<std::string> GRPickerViewController::pickerView_titleForRow_forComponent(
    ui::PickerView&, int row, int component) {
    const auto& column = hasTwoColumns() && component != 0 ? valuesArr_ : keysArr_;
    return at(column, row).value_or("");
}

void GRPickerViewController::pickerView_didSelectRow_inComponent(ui::PickerView&, int,
                                                                 int component) {
    // Only a first-column change in a two-column picker counts. When the subclass returns nullopt
    // the second column keeps its values but is still reloaded.
    if (component != 0 || !hasTwoColumns()) return;
    if (auto values = cityArrayForProvince()) valuesArr_ = std::move(*values);
    pickerView_->reloadComponent(1);
}

std::shared_ptr<GRPickerObject> GRPickerViewController::chosenObject() {
    // On an empty column the selected row is outside the list, so this returns null, and clickSure
    // reports that as a cancel.
    auto key = at(keysArr_, pickerView_->selectedRowInComponent(0));
    if (!key) return nullptr;
    auto object = fnd::make<GRPickerObject>();
    object->setKeyComponentStr(*key);
    if (hasTwoColumns()) {
        auto value = at(valuesArr_, pickerView_->selectedRowInComponent(1));
        if (!value) return nullptr;
        object->setValueComponentStr(*value);
    }
    return object;
}

void GRPickerViewController::clickCancel() {
    // The delegate releases us from here; stay alive until this event has finished.
    fnd::RunLoop::releaseLater(shared_from_this());
    fnd::withDelegate(delegate_,
                      [this](GRPickerViewDelegate& d) { d.pickerControllerDidCancel(*this); });
}

void GRPickerViewController::clickSure() {
    // Same reason as in clickCancel: the delegate may release the controller while this is still
    // running.
    fnd::RunLoop::releaseLater(shared_from_this());
    auto object = chosenObject();
    fnd::withDelegate(delegate_, [this, &object](GRPickerViewDelegate& d) {
        if (object)
            d.pickerController_selectObject(*this, object);
        else
            d.pickerControllerDidCancel(*this);
    });
}

const fnd::SelectorTable& GRPickerViewController::table() {
    // Built once on first use and shared by every instance.
    static const fnd::SelectorTable t =
        fnd::SelectorTable()
            .add("clickCancel:", &GRPickerViewController::clickCancel)
            .add("clickSure:", &GRPickerViewController::clickSure);
    return t;
}

}  // namespace zorvan
