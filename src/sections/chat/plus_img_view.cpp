/*
 * Builds the plus panel and routes its two buttons to the delegate. create sets the frame, then
 * lays out the tiles. The selector table maps each button's action name to a member function, and
 * each action forwards to the weakly held delegate. Apart from that delegate, the panel keeps no
 * state of its own.
 */
#include "sections/chat/plus_img_view.h"

#include "fnd/selector_table.h"
#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/label.h"

namespace zorvan {

std::shared_ptr<plus_img_view> plus_img_view::create(const gfx::Rect& frame) {
    auto view = fnd::make<plus_img_view>();
    view->setFrame(frame);
    view->init_view();
    return view;
}

// The table is built once, on the first call, and every panel shares it; the names added here must
// match the sel strings that init_view gives to the buttons.
const fnd::SelectorTable* plus_img_view::selectors() const {
    static const fnd::SelectorTable table = fnd::SelectorTable()
                                                .add("p_img", &plus_img_view::p_img)
                                                .add("p_cam", &plus_img_view::p_cam);
    return &table;
}

void plus_img_view::init_view() {
    if (auto bg = gfx::Image::named("message_text_bg.png")) setImage(bg->stretchable(0, 370));
    setUserInteractionEnabled(true);
    // The buttons take the panel as their target, so the panel must already be owned by a
    // shared_ptr, as create arranges before calling init_view.
    auto self = shared_from_this();
    struct Tile {
        float x;
        const char* picture;
        const char* pressed;
        const char* sel;
        const char* caption;
    };
    // Each tile is a 120-point button at y 32 with its caption below at y 152 (32 + 120); the
    // second tile starts at x 184, 32 points right of the first button's edge at 152.
    for (const Tile& t :
         {Tile{32, "message_picker.png", "message_picker_over.png", "p_img", "照片"},
          Tile{184, "message_camera.png", "message_camera_over.png", "p_cam", "拍摄"}}) {
        addSubview(
            create_active_factory::
                create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
                    {t.x, 32, 120, 120}, t.picture, t.pressed, self, t.sel));
        auto label = create_active_factory::create_sub_uilable_with_frame_with_text_with_color(
            {t.x, 152, 120, 30}, t.caption, gfx::Color::clearColor());
        label->setTextColor(gfx::Color::rgb255(194, 194, 194));
        label->setFont(gfx::Font::systemFont(18));
        label->setTextAlignment(gfx::TextAlignment::Center);
        addSubview(label);
    }
}

void plus_img_view::p_img() {
    // If the delegate is gone, the tap does nothing.
    if (auto d = plus_delegate.lock()) d->pick_img();
}

void plus_img_view::p_cam() {
    if (auto d = plus_delegate.lock()) d->pick_cam();
}

}  // namespace zorvan
