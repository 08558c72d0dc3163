/*
 * Builds the header bar of a scan/pick screen. It has a background image as wide as the screen, a
 * centered title and, only when a picture is given, a left and a right button. The buttons name
 * close_btn and ok_btn through the selector table, and those methods forward to top_delegate_. The
 * bar must be built through create, because initialisation needs shared_from_this and so cannot
 * run in a constructor.
 */
#include "general/scan_pick_header_bar.h"

#include "general/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/screen.h"

namespace zorvan {

namespace {
using factory = create_active_factory;
const gfx::Color kBarColor = gfx::Color::rgba(0.98f, 0.98f, 0.98f, 1);
}  // namespace

void scan_pick_header_bar::initWithFrame_with_left_l_over_with_right_r_over_with_title(
    const gfx::Rect& frame, gfx::ImagePtr left, gfx::ImagePtr l_over, gfx::ImagePtr right,
    gfx::ImagePtr r_over, const std::string& title) {
    setFrame(frame);
    // Clipping stays off because the status-bar filler sits above the bar at a negative y and
    // would otherwise be cut away.
    setClipsToBounds(false);
    auto& screen = ui::Screen::main();

    background_ = fnd::make<ui::ImageView>(
        gfx::Rect(0, 0, screen.bounds().size.width, factory::fit_height_to_bound(88)));
    background_->setUserInteractionEnabled(true);
    background_->setBackgroundColor(kBarColor);
    background_->setImage(gfx::Image::named("chat_list_top_bar_bg.png"));
    addSubview(background_);

    titleLabel_ =
        factory::create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
            {0, 0, 640, 88}, title, gfx::Color::clearColor(), gfx::Color::rgba(0.2f, 0.2f, 0.2f, 1),
            gfx::Font::systemFont(18), gfx::TextAlignment::Center);
    addSubview(titleLabel_);

    // The buttons get the bar itself as their target, so this needs the bar to be held by a shared
    // pointer already.
    auto self = shared_from_this();
    if (left) {
        leftButton_ = factory::
            create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
                {0, 0, 140, 88}, left, l_over, self, "close_btn");
        addSubview(leftButton_);
    }
    if (right) {
        rightButton_ = factory::
            create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
                {540, 0, 88, 88}, right, r_over, self, "ok_btn");
        addSubview(rightButton_);
    }

    // On system major version 7 and later the bar extends under the status bar, so a filler of the
    // status bar's height is painted in the bar colour just above the frame; earlier versions get
    // a zero-height filler.
    float fill = screen.systemMajorVersion() >= 7 ? screen.statusBarHeight() : 0;
    auto filler = fnd::make<ui::View>(gfx::Rect(0, -fill, frame.size.width, fill));
    filler->setBackgroundColor(kBarColor);
    addSubview(filler);
}

std::shared_ptr<scan_pick_header_bar> scan_pick_header_bar::create(
    const gfx::Rect& frame, gfx::ImagePtr left, gfx::ImagePtr l_over, gfx::ImagePtr right,
    gfx::ImagePtr r_over, const std::string& title) {
    auto bar = fnd::make<scan_pick_header_bar>();
    bar->initWithFrame_with_left_l_over_with_right_r_over_with_title(
        frame, std::move(left), std::move(l_over), std::move(right), std::move(r_over), title);
    return bar;
}

void scan_pick_header_bar::setTitle(const std::string& title) {
    // titleLabel_ exists only after initialisation, so this must run on a bar made through create.
    titleLabel_->setText(title);
}

void scan_pick_header_bar::change_right_state(bool chosen) {
    // Does nothing when the bar was built without a right picture.
    if (!rightButton_) return;
    auto picture = gfx::Image::named(chosen ? "scan_pick_ok.png" : "scan_pick_x.png");
    // The same picture is set for both states, so after this call a press no longer shows r_over.
    rightButton_->setImage_forState(picture, ui::ControlState::Normal);
    rightButton_->setImage_forState(picture, ui::ControlState::Highlighted);
}

void scan_pick_header_bar::close_btn() {
    fnd::withDelegate(top_delegate_,
                      [](qiv_scan_pick_bar_delegate& d) { d.qiv_scan_pick_bar_select_left(); });
}

void scan_pick_header_bar::ok_btn() {
    fnd::withDelegate(top_delegate_, [](qiv_scan_pick_bar_delegate& d) {
        // The right button passes no argument to the delegate.
        d.qiv_scan_pick_bar_select_right(nullptr);
    });
}

// Built once, this maps the selector names given to the buttons to the methods above.
const fnd::SelectorTable& scan_pick_header_bar::table() {
    static const fnd::SelectorTable t = fnd::SelectorTable()
                                            .add("close_btn", &scan_pick_header_bar::close_btn)
                                            .add("ok_btn", &scan_pick_header_bar::ok_btn);
    return t;
}

}  // namespace zorvan
