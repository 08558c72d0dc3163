/*
 * Builds the filter popup from a half-transparent full-size button that asks the delegate to
 * close, with a borderless table over its top. reload_data_current_val stores the choices and the
 * current value and sizes the table to one tall row per choice plus a short closing row. The
 * data-source methods then serve that extra row as a blank cell that ignores taps. A tap on a
 * choice passes its text to the delegate.
 */
#include "sections/lists/qiv_list_unit_choice_info.h"

#include "kit/create_active_factory.h"
#include "sections/lists/qiv_list_cell.h"
#include "ui/button.h"
#include "ui/screen.h"

namespace zorvan {

namespace {
// The choice rows and the closing row share this reuse identifier and one cell class.
constexpr const char* kChoiceCellId = "qiv_list_cell";
}  // namespace

std::shared_ptr<qiv_list_unit_choice_info> qiv_list_unit_choice_info::create(
    const gfx::Rect& frame) {
    auto view = fnd::make<qiv_list_unit_choice_info>();
    view->initWithFrame(frame);
    return view;
}

// Clears any earlier choices before the views are built, so the table starts with only the closing
// row.
void qiv_list_unit_choice_info::initWithFrame(const gfx::Rect& frame) {
    setFrame(frame);
    array_.clear();
    value_.clear();
    init_view();
}

void qiv_list_unit_choice_info::init_view() {
    // The popup is its own table data source and delegate, both held weakly, and the dim button's
    // target.
    auto me = self<qiv_list_unit_choice_info>();
    dim_ = fnd::make<ui::Button>(bounds());
    dim_->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.5f));
    dim_->addTarget(me, &qiv_list_unit_choice_info::cancel_select, ui::ControlEvent::TouchUpInside);
    addSubview(dim_);
    choice_tbl_ = fnd::make<ui::TableView>(gfx::Rect{}, ui::TableViewStyle::Plain);
    choice_tbl_->setSeparatorColor(gfx::Color::clearColor());
    choice_tbl_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    choice_tbl_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
    choice_tbl_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
    addSubview(choice_tbl_);
}

void qiv_list_unit_choice_info::cancel_select() {
    fnd::withDelegate(delegate_, [](qiv_list_unit_select_delegate& d) { d.qiv_list_cancel(); });
}

void qiv_list_unit_choice_info::reload_data_current_val(const std::vector<std::string>& choices,
                                                        const std::string& current) {
    array_ = choices;
    value_ = current;
    // Height in design units: three choices give 3 × 90 + 40 = 310 before scaling.
    const float height =
        design_units(static_cast<float>(array_.size()) * kRowHeight + kLastRowHeight);
    choice_tbl_->setFrame({0, 0, ui::Screen::main().bounds().width(), height});
    choice_tbl_->reloadData();
}

int qiv_list_unit_choice_info::tableView_numberOfRowsInSection(ui::TableView&, int) {
    // One more than the choices, for the closing row; an empty list still shows that row.
    return static_cast<int>(array_.size()) + 1;
}

std::optional<float> qiv_list_unit_choice_info::tableView_heightForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    return design_units(isLastRow(path.row) ? kLastRowHeight : kRowHeight);
}

std::shared_ptr<ui::TableViewCell> qiv_list_unit_choice_info::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<qiv_list_cell>(
        table.dequeueReusableCellWithIdentifier(kChoiceCellId));
    if (!cell) cell = qiv_list_cell::create(kChoiceCellId);
    const bool last = isLastRow(path.row);
    // The second flag is false only for the choice equal to the current value; the closing row
    // always passes true with an empty title.
    const std::string title = last ? std::string() : array_[static_cast<std::size_t>(path.row)];
    cell->refresh_list_cell_with_title(title, last || title != value_, last,
                                       *tableView_heightForRowAtIndexPath(table, path));
    return cell;
}

void qiv_list_unit_choice_info::tableView_didSelectRowAtIndexPath(ui::TableView&,
                                                                  const ui::IndexPath& path) {
    // The closing row does nothing; closing goes through the dim area instead.
    if (isLastRow(path.row)) return;
    // Copied out before the call, so the delegate may reload the popup without changing the value
    // it receives.
    const std::string value = array_[static_cast<std::size_t>(path.row)];
    fnd::withDelegate(delegate_, [&value](qiv_list_unit_select_delegate& d) {
        d.qiv_list_unit_select_val(value);
    });
}

}  // namespace zorvan
