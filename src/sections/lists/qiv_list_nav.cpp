/*
 * Paints the list navigation light grey, returns it to its first screen when shown again, and
 * closes by popping or hiding.
 */
#include "sections/lists/qiv_list_nav.h"

#include "gfx/color.h"
#include "ui/view.h"

namespace zorvan {

void qiv_list_nav::viewDidLoad() {
    base_model_nav_ctl::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white(234.f / 255));
}

void qiv_list_nav::show_wai_web_view() {
    popToRootViewControllerAnimated(true);
}

void qiv_list_nav::close_view() {
    // A lone screen cannot be popped, so the whole view is hidden instead.
    if (viewControllers().size() > 1)
        popViewControllerAnimated(true);
    else
        view()->setHidden(true);
}

}  // namespace zorvan
