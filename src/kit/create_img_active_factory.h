#pragma once

#include <memory>
#include <string>

#include "kit/create_active_factory.h"

namespace ui {
class WebView;
}

namespace zorvan {

// The control factory of the picture-choice screens: the same design space and rules as
// create_active_factory (its builders of the same names behave alike), a web view builder, and
// two alerts whose texts go through the bundle's localization table.
class create_img_active_factory : public fnd::Object {
  public:
    using ObjectPtr = create_active_factory::ObjectPtr;
    using ViewPtr = create_active_factory::ViewPtr;
    using AlertDelegatePtr = create_active_factory::AlertDelegatePtr;

    static std::shared_ptr<ui::Button> create_button_with_frame(const gfx::Rect& frame);
    static std::shared_ptr<ui::Button> create_sub_button_with_frame(const gfx::Rect& frame);
    static std::shared_ptr<ui::Button>
    create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
        const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight,
        const ObjectPtr& target, const std::string& sel);
    static std::shared_ptr<ui::ImageView>
    create_imgview_with_frame_with_normal_img_with_highlight_img(const gfx::Rect& frame,
                                                                 gfx::ImagePtr normal,
                                                                 gfx::ImagePtr highlight);
    static std::shared_ptr<ui::ImageView>
    create_sub_imgview_with_frame_with_normal_img_with_highlight_img(const gfx::Rect& frame,
                                                                     gfx::ImagePtr normal,
                                                                     gfx::ImagePtr highlight);
    static std::shared_ptr<ui::View> create_sub_view_with_frame(const gfx::Rect& frame);
    static std::shared_ptr<ui::Label> create_sub_uilable_with_frame_with_text_with_color(
        const gfx::Rect& frame, const std::string& text, const gfx::Color& color);
    static std::shared_ptr<ui::ScrollView>
    create_sub_scroll_with_frame_with_content_size_with_delegate_with_page(
        const gfx::Rect& frame, gfx::Size content_size,
        const std::shared_ptr<ui::ScrollViewDelegate>& delegate, bool page);
    static std::shared_ptr<ui::TableView>
    create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page);
    static std::shared_ptr<ui::TableView>
    create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page);
    static void set_back_ground_color_with_img(const ViewPtr& view, gfx::ImagePtr image);
    static float fit_width_to_bound(float value);
    static float fit_height_to_bound(float value);

    // Sub mapping; a frame that ends at the bottom reaches down to the screen's bottom.
    static std::shared_ptr<ui::WebView> create_web_view_with_frame(const gfx::Rect& frame);

    // Buttons: the localized "否" (0) and "是" (1).
    static void create_alertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);
    // The localized "提示" over the message, one button, the localized "确 认".
    static void showAlterWithTitle(const std::string& message);

    // The bundle's translation of a key ("Localizable.json" in the bundle, a JSON object of
    // key → text); the key itself when there is none.
    static std::string localized_string(const std::string& key);
};

}  // namespace zorvan
