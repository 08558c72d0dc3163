#include "kit/scan_pick_header_bar.h"

#include "kit/top_bar_layout.h"
#include "ui/button.h"
#include "ui/label.h"

namespace zorvan {

void scan_pick_header_bar::initWithFrame_with_left_l_over_with_right_r_over_with_title(
    const gfx::Rect& frame, gfx::ImagePtr left, gfx::ImagePtr l_over, gfx::ImagePtr right,
    gfx::ImagePtr r_over, const std::string& title) {
    auto parts = layout_top_bar(*this, frame, std::move(left), std::move(l_over), std::move(right),
                                std::move(r_over), title, 88);
    background_ = std::move(parts.background);
    titleLabel_ = std::move(parts.title);
    if (parts.left) leftButton_ = std::move(parts.left);
    if (parts.right) rightButton_ = std::move(parts.right);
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
    titleLabel_->setText(title);
}

void scan_pick_header_bar::change_right_state(bool chosen) {
    if (!rightButton_) return;
    auto picture = gfx::Image::named(chosen ? "scan_pick_ok.png" : "scan_pick_x.png");
    rightButton_->setImage_forState(picture, ui::ControlState::Normal);
    rightButton_->setImage_forState(picture, ui::ControlState::Highlighted);
}

void scan_pick_header_bar::close_btn() {
    fnd::withDelegate(top_delegate_,
                      [](qiv_scan_pick_bar_delegate& d) { d.qiv_scan_pick_bar_select_left(); });
}

void scan_pick_header_bar::ok_btn() {
    fnd::withDelegate(top_delegate_, [](qiv_scan_pick_bar_delegate& d) {
        d.qiv_scan_pick_bar_select_right(nullptr);
    });
}

const fnd::SelectorTable& scan_pick_header_bar::table() {
    static const fnd::SelectorTable t = fnd::SelectorTable()
                                            .add("close_btn", &scan_pick_header_bar::close_btn)
                                            .add("ok_btn", &scan_pick_header_bar::ok_btn);
    return t;
}

}  // namespace zorvan
