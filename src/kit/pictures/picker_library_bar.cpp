/*
 * Puts a picture picker's own look on a photo-library screen just before it shows: a centred title
 * label tinted in the accent colour, an image cancel button on the right, and on the left either
 * an image back button or an empty button. Both actions run caller-supplied callbacks, and each
 * call adds fresh bar items to the shown screen's navigation item.
 */
#include "kit/pictures/picker_library_bar.h"

#include "kit/create_active_factory.h"
#include "ui/bar_button_item.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/navigation_bar.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"

namespace zorvan {

void dress_picker_library_screen(ui::NavigationController& library, ui::ViewController& shown,
                                 std::size_t depth, std::function<void()> cancel,
                                 std::function<void()> back) {
    // Loaded first: the library's screens fill their own bar items as they load, which must
    // not replace the dress.
    shown.view();
    // The shown screen's own item is used, so the dress travels with that screen when the library
    // pushes or pops.
    auto item = shown.navigationItem();
    auto bar = library.navigationBar();
    // The label takes the bar's bounds so its centred text sits mid-bar; with no bar it starts as
    // an empty rect.
    auto title = fnd::make<ui::Label>(bar ? bar->bounds() : gfx::Rect{});
    title->setBackgroundColor(gfx::Color::clearColor());
    title->setTextColor(gfx::Color::rgba(254 / 255.f, 34 / 255.f, 84 / 255.f));
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setText(shown.title());
    item->setTitleView(title);

    auto cancelButton =
        create_active_factory::create_sub_button_with_frame_with_normal_img_with_highlight_img(
            {500, 0, 140, 88}, gfx::Image::named("message_pick_cancal.png"),
            gfx::Image::named("message_pick_cancal_over.png"));
    // The callback is moved into the action, and an empty one makes the tap do nothing rather than
    // throw.
    cancelButton->addAction(
        [cancel = std::move(cancel)](ui::Control&, const ui::Event*) {
            if (cancel) cancel();
        },
        ui::ControlEvent::TouchUpInside);
    item->setRightBarButtonItem(ui::BarButtonItem::withCustomView(cancelButton));

    std::shared_ptr<ui::Button> backButton;
    // Only the second screen gets a working back; deeper screens are handled by the caller, which
    // hides the bar there.
    if (depth == 2) {
        backButton =
            create_active_factory::create_sub_button_with_frame_with_normal_img_with_highlight_img(
                {0, 0, 140, 88}, gfx::Image::named("message_back.png"),
                gfx::Image::named("message_back_over.png"));
        backButton->addAction(
            [back = std::move(back)](ui::Control&, const ui::Event*) {
                if (back) back();
            },
            ui::ControlEvent::TouchUpInside);
    } else {
        // A bare button with no images or action still fills the left slot.
        backButton = create_active_factory::create_sub_button_with_frame({0, 0, 140, 88});
    }
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
}

}  // namespace zorvan
