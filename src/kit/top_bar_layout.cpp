/*
 * Builds a top bar's views into a given view and hands them back so the caller can keep or change
 * them. The background, title and buttons are added in that order, so later ones lie above earlier
 * ones, and a filler band in the bar colour goes last.
 */
#include "kit/top_bar_layout.h"

#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {
using factory = create_active_factory;
const gfx::Color kBarColor = gfx::Color::rgba(0.98f, 0.98f, 0.98f, 1);
}  // namespace

top_bar_parts layout_top_bar(ui::View& bar, const gfx::Rect& frame, gfx::ImagePtr left,
                             gfx::ImagePtr l_over, gfx::ImagePtr right, gfx::ImagePtr r_over,
                             const std::string& title, float rightWidth) {
    top_bar_parts parts;
    bar.setFrame(frame);
    bar.setClipsToBounds(false);
    auto& screen = ui::Screen::main();

    // The background spans the main screen's width, whatever the frame's width, and its height
    // comes from the 88-unit design height.
    parts.background = fnd::make<ui::ImageView>(
        gfx::Rect(0, 0, screen.bounds().size.width, factory::fit_height_to_bound(88)));
    parts.background->setUserInteractionEnabled(true);
    parts.background->setBackgroundColor(kBarColor);
    parts.background->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    bar.addSubview(parts.background);

    parts.title =
        factory::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
            {0, 0, 640, 88}, title, gfx::Color::clearColor(), gfx::Color::rgba(0.2f, 0.2f, 0.2f, 1),
            gfx::Font::systemFont(18), gfx::TextAlignment::Center);
    bar.addSubview(parts.title);

    // The bar is the buttons' target through its shared reference, so it must already be owned by
    // a shared pointer.
    auto self = bar.shared_from_this();
    if (left) {
        parts.left = factory::
            create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
                {0, 0, 140, 88}, std::move(left), std::move(l_over), self, "close_btn");
        bar.addSubview(parts.left);
    }
    if (right) {
        parts.right = factory::
            create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
                {540, 0, rightWidth, 88}, std::move(right), std::move(r_over), self, "ok_btn");
        bar.addSubview(parts.right);
    }

    float fill = screen.statusBarOverlap();
    // The filler sits above the bar's top edge, at y = -fill, and shows only because the bar does
    // not clip; an overlap of 0 gives it no height.
    auto filler = fnd::make<ui::View>(gfx::Rect(0, -fill, frame.size.width, fill));
    filler->setBackgroundColor(kBarColor);
    bar.addSubview(filler);
    return parts;
}

}  // namespace zorvan
