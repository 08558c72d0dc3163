/*
 * Shows one picture fitted and centred on a white screen, with a top bar holding a back button and
 * a bottom bar holding a send button. init_with_img_with_delegate must supply the picture and
 * delegate before the view loads, since viewDidLoad sizes the image view from the picture. Both
 * buttons only report to the delegate; closing the screen is left to it.
 */
#include "kit/pictures/pick_image_view_controller.h"

#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

namespace {

// The picture's size shrunk to the screen's width, then to its height, keeping proportions.
gfx::Size fittedSize(gfx::Size picture, gfx::Size screen) {
    // The width check runs first. Example: a 1280 by 960 picture on a 320 by 568 screen becomes
    // 320 by 240, and the height check then leaves it unchanged.
    if (picture.width > screen.width && picture.width > 0) {
        picture.height = picture.height * screen.width / picture.width;
        picture.width = screen.width;
    }
    // Checking the height after the width catches tall pictures: 400 by 2000 becomes 320 by 1600,
    // then 113.6 by 568.
    if (picture.height > screen.height && picture.height > 0) {
        picture.width = picture.width * screen.height / picture.height;
        picture.height = screen.height;
    }
    return picture;
}

}  // namespace

void pick_image_view_controller::init_with_img_with_delegate(
    gfx::ImagePtr image, std::weak_ptr<pick_image_view_delegate> delegate) {
    image_ = std::move(image);
    img_delegate_ = std::move(delegate);
}

void pick_image_view_controller::viewDidLoad() {
    ViewController::viewDidLoad();
    const auto& screen = ui::Screen::main();
    status_height_top_ = screen.statusBarOverlap();
    const gfx::Rect bounds = screen.bounds();
    auto root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());

    // With no picture the size is zero, so the image view is an empty frame at the screen's
    // centre.
    const gfx::Size shown = fittedSize(image_ ? image_->size() : gfx::Size{}, bounds.size);
    img_view_ = fnd::make<ui::ImageView>(gfx::Rect{(bounds.width() - shown.width) / 2,
                                                   (bounds.height() - shown.height) / 2,
                                                   shown.width, shown.height});
    img_view_->setImage(image_);
    root->addSubview(img_view_);

    auto top =
        create_active_factory::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
            {0, 0, 640, 88}, gfx::Image::named("message_pick_tab_bar.png"), nullptr);
    // The top bar is moved down by the status bar overlap so the back button stays below the
    // status bar.
    top->setFrame({0, status_height_top_, top->frame().width(), top->frame().height()});
    top->setUserInteractionEnabled(true);
    root->addSubview(top);
    back_button_ =
        create_active_factory::create_sub_button_with_frame_with_normal_img_with_highlight_img(
            {0, 0, 140, 88}, gfx::Image::named("message_pick_back.png"),
            gfx::Image::named("message_pick_back_over.png"));
    back_button_->addTarget(self<pick_image_view_controller>(), &pick_image_view_controller::back,
                            ui::ControlEvent::TouchUpInside);
    top->addSubview(back_button_);
    setBackButton(back_button_);

    auto tool =
        create_active_factory::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
            {0, 0, 640, 100}, gfx::Image::named("message_pick_tool_bar.png"), nullptr);
    // The tool bar keeps its own height and is pinned to the screen's bottom edge.
    tool->setFrame({0, bounds.height() - tool->frame().height(), tool->frame().width(),
                    tool->frame().height()});
    tool->setUserInteractionEnabled(true);
    root->addSubview(tool);
    send_button_ =
        create_active_factory::create_sub_button_with_frame_with_normal_img_with_highlight_img(
            {150, 14, 340, 72}, gfx::Image::named("message_pick_send_image.png"),
            gfx::Image::named("message_pick_send_image_over.png"));
    send_button_->addTarget(self<pick_image_view_controller>(), &pick_image_view_controller::send,
                            ui::ControlEvent::TouchUpInside);
    tool->addSubview(send_button_);
}

void pick_image_view_controller::back() {
    // Holds this controller while the delegate runs, since the delegate may close the screen and
    // drop its last reference.
    auto keep = shared_from_this();
    fnd::withDelegate(img_delegate_,
                      [](pick_image_view_delegate& d) { d.pick_image_view_did_cancel(); });
}

void pick_image_view_controller::send() {
    auto keep = shared_from_this();
    // The picture is handed over as it was given; the fitted size only set the image view's frame.
    fnd::withDelegate(img_delegate_, [&](pick_image_view_delegate& d) {
        d.pick_image_view_send_with_img(image_);
    });
}

}  // namespace zorvan
