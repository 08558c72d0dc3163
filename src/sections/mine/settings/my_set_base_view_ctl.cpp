/*
 * Gives settings pages their grey page, top bar and back path. addTopBar builds the bar and makes
 * this controller its delegate. A left-button tap then runs qiv_top_bar_select_left, close_view
 * and back in turn.
 */
#include "sections/mine/settings/my_set_base_view_ctl.h"

#include "kit/create_active_factory.h"
#include "ui/screen.h"

namespace zorvan {

void my_set_base_view_ctl::back() {
    fnd::withDelegate(back_delegate_, [](nav_request_delegate& d) { d.close_view(); });
}

float my_set_base_view_ctl::statusBarOffset() {
    auto& screen = ui::Screen::main();
    return screen.statusBarOverlap();
}

float my_set_base_view_ctl::addTopBar(const std::string& title) {
    view()->setBackgroundColor(gfx::Color::rgb255(234, 234, 234));
    const float top = statusBarOffset();
    topBar_ =
        kitrel_top_bar::create({0, top, ui::Screen::main().bounds().size.width, design_units(88)},
                               gfx::Image::named("message_back.png"),
                               gfx::Image::named("message_back_over.png"), nullptr, nullptr, title);
    // shared_from_this needs this controller to be owned by a shared pointer when addTopBar runs.
    // The cast succeeds because the class derives from qiv_top_bar_delegate.
    topBar_->setTop_delegate(std::dynamic_pointer_cast<qiv_top_bar_delegate>(shared_from_this()));
    view()->addSubview(topBar_);
    // Pages place their content from this value, as the settings table does.
    return top + design_units(88);
}

}  // namespace zorvan
