#pragma once

#include <memory>

#include "kit/kitrel_top_bar.h"
#include "kit/nav_request_delegate.h"
#include "sections/lists/qiv_list_ctl.h"

namespace zorvan {

// The three-person shoot list: the event list titled "三人小外拍" with a back button and no
// bottom bar. The back button and a right swipe ask nav_delegate to close it.
class qiv_list_3p_ctl : public qiv_list_ctl, public qiv_top_bar_delegate {
  public:
    void qiv_top_bar_select_left() override { close_view(); }
    void close_view() override;

    const nav_request_ref& nav_delegate() const { return nav_delegate_; }
    void setNav_delegate(nav_request_ref value) { nav_delegate_ = std::move(value); }

  protected:
    void init_view() override;
    float bottomSpace() const override { return 0; }

  private:
    nav_request_ref nav_delegate_;
};

}  // namespace zorvan
