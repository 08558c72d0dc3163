#include "kit/placeholder_screen.h"

#include "gfx/color.h"
#include "gfx/font.h"
#include "ui/label.h"
#include "ui/view.h"

namespace zorvan {

void placeholder_screen::viewDidLoad() {
    base_nav_swipe_view_controller::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::rgb255(246, 246, 246));
    gfx::Rect bounds = root->bounds();
    titleLabel_ = std::make_shared<ui::Label>(
        gfx::Rect{0, bounds.size.height / 2 - 40, bounds.size.width, 40});
    titleLabel_->setText(className());
    titleLabel_->setFont(gfx::Font::boldSystemFont(18));
    titleLabel_->setTextColor(gfx::Color::rgb255(53, 53, 53));
    titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
    titleLabel_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                     ui::AutoresizingMask::FlexibleTopMargin |
                                     ui::AutoresizingMask::FlexibleBottomMargin);
    root->addSubview(titleLabel_);
}

}  // namespace zorvan
