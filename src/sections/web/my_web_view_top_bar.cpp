/*
 * Builds the web page screen's title bar on the shared top bar with back and close images, then
 * restyles it: a background picture, a new title colour and a resized back button. setTitle writes
 * to the title label and does nothing when the bar has none.
 */
#include "sections/web/my_web_view_top_bar.h"

#include "gfx/color.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace zorvan {

std::shared_ptr<my_web_view_top_bar> my_web_view_top_bar::create(const gfx::Rect& frame,
                                                                 const std::string& title) {
    auto bar = fnd::make<my_web_view_top_bar>();
    bar->initWithFrame_with_left_l_over_with_right_r_over_with_title(
        frame, gfx::Image::named("message_back_black.png"),
        gfx::Image::named("message_back_black_over.png"),
        gfx::Image::named("message_close_black.png"),
        gfx::Image::named("message_close_black_over.png"), title);
    if (auto background = bar->backgroundView()) {
        // The picture is set only when it loads; touches on the background are enabled either way.
        if (auto picture = gfx::Image::named("web_top_bar_bg.png")) background->setImage(picture);
        background->setUserInteractionEnabled(true);
    }
    if (auto label = bar->titleLabel()) label->setTextColor(gfx::Color::white(0.2f));
    // This bar's back button is as wide as its close button.
    if (const auto& back = bar->leftButton())
        back->setFrame(create_active_factory::fit_sub_frame_to_bound({0, 0, 100, 88}));
    return bar;
}

void my_web_view_top_bar::setTitle(const std::string& title) {
    if (auto label = titleLabel()) label->setText(title);
}

}  // namespace zorvan
