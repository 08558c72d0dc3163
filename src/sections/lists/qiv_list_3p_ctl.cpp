/*
 * Lays out the three-person list: a back-button top bar below the status bar, with this controller
 * as its delegate, then the filter views.
 */
#include "sections/lists/qiv_list_3p_ctl.h"

#include "gfx/image.h"
#include "kit/create_active_factory.h"

namespace zorvan {

void qiv_list_3p_ctl::init_view() {
    const float status = statusHeight();
    auto top = kitrel_top_bar::create(
        {0, status, design_units(640), design_units(88)}, gfx::Image::named("message_back.png"),
        gfx::Image::named("message_back_over.png"), nullptr, nullptr, "三人小外拍");
    top->setTop_delegate(self<qiv_list_3p_ctl>());
    view()->addSubview(top);
    setTopBar(top);
    // The filter height is the view height less 168 units and the status bar.
    addFilterViews(view()->bounds().height() - design_units(168) - status);
}

void qiv_list_3p_ctl::close_view() {
    fnd::withDelegate(nav_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

}  // namespace zorvan
