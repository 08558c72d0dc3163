#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "gfx/text_measurer.h"

namespace ui {
class View;
class Button;
class ImageView;
class Label;
class ScrollView;
class ScrollViewDelegate;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class Slider;
class Switch;
class PageControl;
class ActivityIndicatorView;
class TextField;
class TextView;
class SearchBar;
class DatePicker;
class MapView;
class MessageComposeViewController;
class MessageComposeViewControllerDelegate;
class AlertViewDelegate;
enum class TableViewStyle;
enum class TableViewCellStyle;
}  // namespace ui

namespace zorvan {

// Builds the application's controls from frames written for a 640 × 960 design screen.
//
// With W × H the screen size in points (read from ui::Screen at every call, single precision):
//   top-level mapping  x·W/640, y·(2H)/(3W)·W/640, width·W/640, height·W/640
//   sub mapping        all four values ·W/640 (views placed inside other views)
// A design frame "ends at the bottom" when |y + height − 960| < 1. Pinning then moves the made
// control to (x', H − h'); stretching gives it the height H − y'. Both measure against the whole
// screen, in the parent's coordinates. Targets are held weakly and their selectors performed by
// name; an empty selector registers nothing. Main thread only; nothing is cached.
class create_active_factory : public fnd::Object {
  public:
    using ObjectPtr = std::shared_ptr<fnd::Object>;
    using ViewPtr = std::shared_ptr<ui::View>;

    // Frame converters.
    static gfx::Rect setFrame(const gfx::Rect& frame);
    static gfx::Rect set_sub_frame(const gfx::Rect& frame);
    // Sub mapping; a frame that ends at the bottom reaches down to H.
    static gfx::Rect set_sub_table_frame(const gfx::Rect& frame);
    static gfx::Rect fit_frame_to_bound(const gfx::Rect& frame);
    static gfx::Rect fit_sub_frame_to_bound(const gfx::Rect& frame);
    // x and width by W/640, y and height by H/960.
    static gfx::Rect fit_rect_for_height_rate_to_bound(const gfx::Rect& frame);
    static float fit_x_to_bound(float value);
    static float fit_sub_y_to_bound(float value);
    static float fit_width_to_bound(float value);
    static float fit_height_to_bound(float value);
    static float fit_y_to_bound(float value);
    static float fit_height_for_height_rate_to_bound(float value);
    // align 0/2: y·W/640, 1: keeps the design distance to the bottom, 3: y·H/960, 4: centred.
    // resize_type 1: h·H/960, 2: H − (960 − h)·W/640, 3: H − (960 − h)·H/960, else h·W/640.
    static gfx::Rect autoresize_to_main_bound_align_resize_type(const gfx::Rect& frame, int align,
                                                                int resize_type);
    // The size a picture is shown at in a view (fitted to the screen's width in 2:3).
    static gfx::Size fit_view_viewFrame(gfx::Size picture, const gfx::Rect& view_frame);
    // True when the design frame ends at the bottom of the design screen.
    static bool ends_at_bottom(const gfx::Rect& design_frame);

    // Buttons (custom type; actions on touch up inside).
    static std::shared_ptr<ui::Button> create_button_with_frame(const gfx::Rect& frame);
    static std::shared_ptr<ui::Button> create_sub_button_with_frame(const gfx::Rect& frame);
    static std::shared_ptr<ui::Button>
    create_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
        const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight,
        const ObjectPtr& target, const std::string& sel);
    static std::shared_ptr<ui::Button>
    create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
        const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight,
        const ObjectPtr& target, const std::string& sel);
    static std::shared_ptr<ui::Button>
    create_sub_button_with_frame_with_normal_img_with_highlight_img(const gfx::Rect& frame,
                                                                    gfx::ImagePtr normal,
                                                                    gfx::ImagePtr highlight);
    // Pictures by bundle name (gfx::Image::named).
    static std::shared_ptr<ui::Button>
    create_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
        const gfx::Rect& frame, const std::string& normal, const std::string& highlight,
        const ObjectPtr& target, const std::string& sel);
    static std::shared_ptr<ui::Button>
    create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
        const gfx::Rect& frame, const std::string& normal, const std::string& highlight,
        const ObjectPtr& target, const std::string& sel);
    // White title over the two pictures as backgrounds.
    static std::shared_ptr<ui::Button>
    create_button_with_frame_with_normal_img_with_highlight_img_with_title_with_target_with_touchup_sel(
        const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight,
        const std::string& title, const ObjectPtr& target, const std::string& sel);
    // Black title and a tag; the selector goes to the delegate.
    static std::shared_ptr<ui::Button>
    create_button_with_frame_with_title_with_tag_with_selector_with_delegate(
        const gfx::Rect& frame, const std::string& title, int tag, const std::string& sel,
        const ObjectPtr& delegate);

    // Image views and plain views.
    static std::shared_ptr<ui::ImageView>
    create_imgview_with_frame_with_normal_img_with_highlight_img(const gfx::Rect& frame,
                                                                 gfx::ImagePtr normal,
                                                                 gfx::ImagePtr highlight);
    static std::shared_ptr<ui::ImageView>
    create_near_share_imgview_with_frame_with_normal_img_with_highlight_img(
        const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight);
    static std::shared_ptr<ui::ImageView>
    create_sub_imgview_with_frame_with_normal_img_with_highlight_img(const gfx::Rect& frame,
                                                                     gfx::ImagePtr normal,
                                                                     gfx::ImagePtr highlight);
    static std::shared_ptr<ui::ImageView> create_sub_imgview_with_frame(const gfx::Rect& frame);
    // The loading animation, at a frame in points (not converted), already running.
    static std::shared_ptr<ui::ImageView> create_loading_animate_image(const gfx::Rect& frame);
    static std::shared_ptr<ui::View> create_view_with_frame(const gfx::Rect& frame);
    static std::shared_ptr<ui::View> create_sub_view_with_frame(const gfx::Rect& frame);

    // Labels: the three-value forms use the system font at 30 design units.
    static std::shared_ptr<ui::Label> create_uilable_with_frame_with_text_with_color(
        const gfx::Rect& frame, const std::string& text, const gfx::Color& color);
    static std::shared_ptr<ui::Label> create_sub_uilable_with_frame_with_text_with_color(
        const gfx::Rect& frame, const std::string& text, const gfx::Color& color);
    static std::shared_ptr<ui::Label>
    create_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        const gfx::Rect& frame, const std::string& text, const gfx::Color& color,
        const gfx::Color& text_color, const gfx::Font& font, gfx::TextAlignment align);
    // Uses the top-level mapping despite its name.
    static std::shared_ptr<ui::Label>
    create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        const gfx::Rect& frame, const std::string& text, const gfx::Color& color,
        const gfx::Color& text_color, const gfx::Font& font, gfx::TextAlignment align);

    // Scroll views (content size in points, as passed) and tables.
    static std::shared_ptr<ui::ScrollView>
    create_scroll_with_frame_with_content_size_with_delegate_with_page(
        const gfx::Rect& frame, gfx::Size content_size,
        const std::shared_ptr<ui::ScrollViewDelegate>& delegate, bool page);
    static std::shared_ptr<ui::ScrollView>
    create_sub_scroll_with_frame_with_content_size_with_delegate_with_page(
        const gfx::Rect& frame, gfx::Size content_size,
        const std::shared_ptr<ui::ScrollViewDelegate>& delegate, bool page);
    // Plain tables stretched to the bottom of the screen whatever their design height.
    static std::shared_ptr<ui::TableView>
    create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page);
    static std::shared_ptr<ui::TableView>
    create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page);
    static std::shared_ptr<ui::TableView>
    create_sub_ground_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page);
    // Stretched only when the design frame ends at the bottom.
    static std::shared_ptr<ui::TableView>
    create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page_style(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page,
        ui::TableViewStyle style);
    static std::shared_ptr<ui::TableView>
    create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page_style(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page,
        ui::TableViewStyle style);
    static std::shared_ptr<ui::TableViewCell>
    create_tableviewcell_with_frame_with_style_reuseIdentifier(const gfx::Rect& frame,
                                                               ui::TableViewCellStyle style,
                                                               const std::string& reuse_identifier);

    // Sliders and switches.
    static std::shared_ptr<ui::Slider> create_slider_with_frame(const gfx::Rect& frame);
    static std::shared_ptr<ui::Slider>
    create_slider_with_frame_with_min_img_with_max_img_with_thumb_with_min_value_with_max_value_with_value_with_target_with_value_change_action_with_up_action(
        const gfx::Rect& frame, gfx::ImagePtr min_img, gfx::ImagePtr max_img, gfx::ImagePtr thumb,
        float min_value, float max_value, float value, const ObjectPtr& target,
        const std::string& value_change_action, const std::string& up_action);
    static std::shared_ptr<ui::Slider>
    create_sub_slider_with_frame_with_min_img_with_max_img_with_thumb_with_min_value_with_max_value_with_value_with_target_with_value_change_action_with_up_action(
        const gfx::Rect& frame, gfx::ImagePtr min_img, gfx::ImagePtr max_img, gfx::ImagePtr thumb,
        float min_value, float max_value, float value, const ObjectPtr& target,
        const std::string& value_change_action, const std::string& up_action);
    static std::shared_ptr<ui::Switch> create_switch_with_frame(const gfx::Rect& frame);
    // Value changed goes to the target only when an action is given.
    static std::shared_ptr<ui::Switch> create_sub_switch_with_frame_with_target_with_action(
        const gfx::Rect& frame, const ObjectPtr& target, const std::string& action);

    // Other controls, made with the frame and nothing more.
    static std::shared_ptr<ui::PageControl> create_page_control_view_with_frame(
        const gfx::Rect& frame);
    static std::shared_ptr<ui::PageControl> create_uipagectrl_with_frm(const gfx::Rect& frame);
    static std::shared_ptr<ui::ActivityIndicatorView> create_uiactivityIndicatorView_with_frame(
        const gfx::Rect& frame);
    static std::shared_ptr<ui::TextField> create_uitextfield_with_frm(const gfx::Rect& frame);
    static std::shared_ptr<ui::TextField> create_sub_uitextfield_with_frm(const gfx::Rect& frame);
    static std::shared_ptr<ui::TextView> create_uitextview_with_frm(const gfx::Rect& frame);
    static std::shared_ptr<ui::TextView> create_sub_uitextview_with_frm(const gfx::Rect& frame);
    static std::shared_ptr<ui::SearchBar> create_uisearchbar_with_frm(const gfx::Rect& frame);
    static std::shared_ptr<ui::SearchBar> create_sub_uisearchbar_with_frm(const gfx::Rect& frame);
    static std::shared_ptr<ui::DatePicker> create_uidatepicker_with_frm(const gfx::Rect& frame);
    static std::shared_ptr<ui::DatePicker> create_sub_uidatepicker_with_frm(const gfx::Rect& frame);
    // Sub mapping, although the name has no "sub".
    static std::shared_ptr<ui::MapView> create_mkmapview_with_frame(const gfx::Rect& frame);

    // An SMS composer with the body and recipients, black bar tint, not yet presented.
    static std::shared_ptr<ui::MessageComposeViewController>
    create_mf_message_controller_with_delegate_with_rec_with_msg(
        const std::shared_ptr<ui::MessageComposeViewControllerDelegate>& delegate,
        const std::vector<std::string>& recipients, const std::string& message);

    // Backgrounds: a tiled picture ("background_Shading.png" from the bundle, or the one given),
    // taken at scale 2 except on a pad.
    static void set_back_ground_color(const ViewPtr& view);
    static void set_back_ground_color_with_img(const ViewPtr& view, gfx::ImagePtr image);

    // Gesture recognisers added to the view, with the target as action target and, when it is
    // a ui::GestureRecognizerDelegate, as delegate.
    static void create_PanGestureRecognizer_Target_sel(const ViewPtr& view, const ObjectPtr& target,
                                                       const std::string& sel);
    static void create_PpinchRecognizer_Target_sel(const ViewPtr& view, const ObjectPtr& target,
                                                   const std::string& sel);
    static void create_rotaionRecognizerr_Target_sel(const ViewPtr& view, const ObjectPtr& target,
                                                     const std::string& sel);
    static void create_singletapRecognizer_Target_sel(const ViewPtr& view, const ObjectPtr& target,
                                                      const std::string& sel);
    static void create_doubletapRecognizer_Target_sel(const ViewPtr& view, const ObjectPtr& target,
                                                      const std::string& sel);
    // Minimum press duration 1 s.
    static void create_longPressGestureRecognizer_Target_sel(const ViewPtr& view,
                                                             const ObjectPtr& target,
                                                             const std::string& sel);

    // Alerts, shown at once. Button 0 is the cancel button; the delegate hears the index.
    using AlertDelegatePtr = std::shared_ptr<ui::AlertViewDelegate>;
    // "提示", the message, one button "确认", no delegate.
    static void showAlterWithTitle(const std::string& message);
    // "提示" over the first argument as message; "确认".
    static void create_alertview_with_title_with_delegate_with_tag(const std::string& message,
                                                                   const AlertDelegatePtr& delegate,
                                                                   int tag);
    // "确认" (0), "取消" (1).
    static void create_alertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);
    // "更新提示" over the first argument as message; "取消" (0), "确定" (1).
    static void create_zip_update_alertview_with_title_with_delegate_with_tag(
        const std::string& message, const AlertDelegatePtr& delegate, int tag);
    // "是" (0), "否" (1).
    static void create_icloud_alertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);
    // "否" (0), "是" (1).
    static void create_retry_alertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);
    // "重新登录" (0), "确定" (1).
    static void create_relogin_icloudalertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);
    // "重试" (0), "确定" (1).
    static void create_retry_icloudalertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);
    // "现在更新" (0), "不再提醒" (1).
    static void create_update_alertview_with_title_with_message_with_delegate_with_tag(
        const std::string& title, const std::string& message, const AlertDelegatePtr& delegate,
        int tag);

    // Shows a tagged alert with a cancel button and an optional other button (empty: none);
    // the alerts above and those of the picture screens go through it.
    static void show_alert(const std::string& title, const std::string& message,
                           const AlertDelegatePtr& delegate, const std::string& cancel,
                           const std::string& other, int tag);
};

// A design-space length (640 wide) in points of this screen.
inline float design_units(float value) { return create_active_factory::fit_width_to_bound(value); }

}  // namespace zorvan
