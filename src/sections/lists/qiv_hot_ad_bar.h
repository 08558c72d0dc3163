#pragma once

#include <memory>

#include "sections/lists/GRAdvertiseView.h"

namespace zorvan {

class qiv_hot_ad_bar_delegate {
  public:
    virtual ~qiv_hot_ad_bar_delegate() = default;
    virtual void qiv_hot_ad_bar_select_idx(int idx) { (void)idx; }
};

// The home carousel: a tapped page goes to the bar's delegate by its row, with no click report.
class qiv_hot_ad_bar : public GRAdvertiseView {
  public:
    using GRAdvertiseView::GRAdvertiseView;

    std::weak_ptr<qiv_hot_ad_bar_delegate> bar_delegate() const { return bar_delegate_; }
    void setBar_delegate(std::weak_ptr<qiv_hot_ad_bar_delegate> value) {
        bar_delegate_ = std::move(value);
    }

    void tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                           const ui::IndexPath& path) override;

  private:
    std::weak_ptr<qiv_hot_ad_bar_delegate> bar_delegate_;
};

}  // namespace zorvan
