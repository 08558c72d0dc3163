#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/table_view.h"
#include "ui/view.h"

namespace ui {
class Button;
}  // namespace ui

namespace zorvan {

// What the event filter popup tells its owner; both optional.
class qiv_list_unit_select_delegate {
  public:
    virtual ~qiv_list_unit_select_delegate() = default;
    virtual void qiv_list_unit_select_val(const std::string& /*value*/) {}
    virtual void qiv_list_cancel() {}
};

// The filter popup: a dimmed panel under the filter bar with the choices of one filter, the
// current one checked, and a short closing row. A tap on a choice reports it; a tap on the
// dimmed area asks to close.
class qiv_list_unit_choice_info : public ui::View,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    static constexpr float kRowHeight = 90;
    static constexpr float kLastRowHeight = 40;

    void initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<qiv_list_unit_choice_info> create(const gfx::Rect& frame);

    // Shows these choices with the current value checked; the list is as tall as its rows.
    void reload_data_current_val(const std::vector<std::string>& choices,
                                 const std::string& current);
    void cancel_select();

    const std::weak_ptr<qiv_list_unit_select_delegate>& list_unit_delegate() const {
        return delegate_;
    }
    void setList_unit_delegate(std::weak_ptr<qiv_list_unit_select_delegate> d) {
        delegate_ = std::move(d);
    }
    const std::shared_ptr<ui::TableView>& choiceTable() const { return choice_tbl_; }
    const std::shared_ptr<ui::Button>& dimButton() const { return dim_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  private:
    void init_view();
    bool isLastRow(int row) const { return row >= static_cast<int>(array_.size()); }

    std::shared_ptr<ui::Button> dim_;
    std::shared_ptr<ui::TableView> choice_tbl_;
    std::weak_ptr<qiv_list_unit_select_delegate> delegate_;
    std::vector<std::string> array_;
    std::string value_;
};

}  // namespace zorvan
