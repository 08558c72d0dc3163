#include "kit/section_root_screen.h"

#include "kit/root_screen_delegate.h"
#include "service/net_work_fun.h"
#include "ui/view.h"

namespace zorvan {

void section_root_screen::viewDidLoad() {
    placeholder_screen::viewDidLoad();
    setIsFirstLevel(true);
    auto root = view();
    bar_ = qiv_bottom_bar::create(qiv_bottom_bar::frameAtBottomOf(root->bounds().size),
                                  root_screen_delegate::get_number());
    bar_->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin |
                              ui::AutoresizingMask::FlexibleWidth);
    bar_->set_highlighted(sectionIndex());
    bar_->setQiv_bar_delegate(
        std::dynamic_pointer_cast<qiv_bottom_bar_delegate>(shared_from_this()));
    root->addSubview(bar_);
}

void section_root_screen::qiv_bottom_bar_select_idx(int index) {
    if (index == sectionIndex()) return;
    if (bottom_bar_wants_sign_in(index)) {
        fnd::withDelegate(signInDelegate(), [](nav_request_delegate& d) { d.login_view(); });
        if (bar_) bar_->set_highlighted(sectionIndex());
        return;
    }
    fnd::withDelegate(sectionDelegate(),
                      [index](nav_request_delegate& d) { show_bottom_bar_section(d, index); });
}

}  // namespace zorvan
