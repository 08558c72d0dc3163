/*
 * Forwards most builders and helpers unchanged to the matching static methods of
 * create_active_factory, so frames go through the same design-space mapping and bottom rules. Only
 * the web view is built here, using the Sub mapping and the stretch-at-bottom rule from the shared
 * design-space header. The two alerts reuse create_active_factory::show_alert but pass every fixed
 * title through localized_string, which asks the main bundle for a translation of the key.
 */
#include "kit/create_img_active_factory.h"

#include <nlohmann/json.hpp>

#include "fnd/bundle.h"
#include "fnd/file.h"
#include "kit/create_active_factory_detail.h"

#include "ui/web/web_view.h"

namespace zorvan {

using F = create_active_factory;

// The forwarders down to fit_height_to_bound pass their arguments and results straight through, so
// any change to the other factory's builders changes these too.
std::shared_ptr<ui::Button> create_img_active_factory::create_button_with_frame(
    const gfx::Rect& frame) {
    return F::create_button_with_frame(frame);
}

std::shared_ptr<ui::Button> create_img_active_factory::create_sub_button_with_frame(
    const gfx::Rect& frame) {
    return F::create_sub_button_with_frame(frame);
}

std::shared_ptr<ui::Button> create_img_active_factory::
    create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
        const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight,
        const ObjectPtr& target, const std::string& sel) {
    return F::
        create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
            frame, std::move(normal), std::move(highlight), target, sel);
}

std::shared_ptr<ui::ImageView>
create_img_active_factory::create_imgview_with_frame_with_normal_img_with_highlight_img(
    const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight) {
    return F::create_imgview_with_frame_with_normal_img_with_highlight_img(frame, std::move(normal),
                                                                           std::move(highlight));
}

std::shared_ptr<ui::ImageView>
create_img_active_factory::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
    const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight) {
    return F::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
        frame, std::move(normal), std::move(highlight));
}

std::shared_ptr<ui::View> create_img_active_factory::create_sub_view_with_frame(
    const gfx::Rect& frame) {
    return F::create_sub_view_with_frame(frame);
}

std::shared_ptr<ui::Label>
create_img_active_factory::create_sub_uilable_with_frame_with_text_with_color(
    const gfx::Rect& frame, const std::string& text, const gfx::Color& color) {
    return F::create_sub_uilable_with_frame_with_text_with_color(frame, text, color);
}

std::shared_ptr<ui::ScrollView>
create_img_active_factory::create_sub_scroll_with_frame_with_content_size_with_delegate_with_page(
    const gfx::Rect& frame, gfx::Size content_size,
    const std::shared_ptr<ui::ScrollViewDelegate>& delegate, bool page) {
    return F::create_sub_scroll_with_frame_with_content_size_with_delegate_with_page(
        frame, content_size, delegate, page);
}

std::shared_ptr<ui::TableView> create_img_active_factory::
    create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page) {
    return F::create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        frame, data_source, delegate, page);
}

std::shared_ptr<ui::TableView> create_img_active_factory::
    create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page) {
    return F::create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        frame, data_source, delegate, page);
}

void create_img_active_factory::set_back_ground_color_with_img(const ViewPtr& view,
                                                               gfx::ImagePtr image) {
    F::set_back_ground_color_with_img(view, std::move(image));
}

// The scaling helpers are pure pass-throughs; their arithmetic lives only in
// create_active_factory.
float create_img_active_factory::fit_width_to_bound(float value) {
    return F::fit_width_to_bound(value);
}

float create_img_active_factory::fit_height_to_bound(float value) {
    return F::fit_height_to_bound(value);
}

std::shared_ptr<ui::WebView> create_img_active_factory::create_web_view_with_frame(
    const gfx::Rect& frame) {
    using namespace design_space;
    // Sub mapping scales all four values by W/640. Then, only if the design frame's y plus height
    // lies within 1 of 960, the height is set to reach the screen bottom. For example, design
    // {0,100,640,860} on 320×568 maps to y 50 and stretches to height 518.
    auto web = build<ui::WebView>(frame, Mapping::Sub);
    applyBottomRule(*web, frame, BottomRule::StretchAtBottom);
    return web;
}

void create_img_active_factory::create_alertview_with_title_with_message_with_delegate_with_tag(
    const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
    int tag) {
    // Unlike the builder of the same name in create_active_factory, which uses fixed 确认 and 取消,
    // this one puts the localized 否 in the cancel slot and the localized 是 as the extra button.
    F::show_alert(title, message, delegate, localized_string("否"), localized_string("是"), tag);
}

void create_img_active_factory::showAlterWithTitle(const std::string& message) {
    // The keys are looked up exactly as written, including the space in 确 认. The empty other title
    // leaves a single button, and no delegate is told of the tap.
    F::show_alert(localized_string("提示"), message, nullptr, localized_string("确 认"), "", 0);
}

std::string create_img_active_factory::localized_string(const std::string& key) {
    return fnd::Bundle::main().localizedString(key);
}

}  // namespace zorvan
