// Scroll views, tables, sliders, switches and the plain controls of the control factory.
#include "kit/create_active_factory.h"
#include "kit/create_active_factory_detail.h"
#include "ui/activity_indicator_view.h"
#include "ui/date_picker.h"
#include "ui/map_view.h"
#include "ui/message_compose_view_controller.h"
#include "ui/navigation_bar.h"
#include "ui/page_control.h"
#include "ui/scroll_view.h"
#include "ui/search_bar.h"
#include "ui/slider.h"
#include "ui/switch.h"
#include "ui/table_view.h"
#include "ui/table_view_cell.h"
#include "ui/text_field.h"
#include "ui/text_view.h"

namespace zorvan {

using namespace design_space;

// ---- Scroll views and tables ----------------------------------------------------------------

namespace {

// Common path for both scroll builders. The design frame is mapped, bouncing is forced on, the
// vertical indicator is hidden and the background is cleared. A frame whose design bottom lies
// within 1 of 960 is moved so its mapped bottom meets the screen bottom. For example, design
// {0,760,640,200} on a 320×568 screen maps to height 100 and is pinned to y 468.
std::shared_ptr<ui::ScrollView> scroll(const gfx::Rect& frame, Mapping mapping,
                                       gfx::Size contentSize,
                                       const std::shared_ptr<ui::ScrollViewDelegate>& delegate,
                                       bool page) {
    auto scroll = build<ui::ScrollView>(frame, mapping);
    // The content size is passed through unmapped, in screen points, unlike the frame.
    scroll->setContentSize(contentSize);
    scroll->setDelegate(delegate);
    scroll->setBounces(true);
    scroll->setPagingEnabled(page);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setBackgroundColor(gfx::Color::clearColor());
    applyBottomRule(*scroll, frame, BottomRule::Pin);
    return scroll;
}

// The style reaches the TableView constructor through build's extra arguments, and the bottom rule
// is chosen by the caller rather than fixed as it is for scroll views.
std::shared_ptr<ui::TableView> table(const gfx::Rect& frame, Mapping mapping,
                                     ui::TableViewStyle style,
                                     const std::shared_ptr<ui::TableViewDataSource>& dataSource,
                                     const std::shared_ptr<ui::TableViewDelegate>& delegate,
                                     bool page, BottomRule rule) {
    auto table = build<ui::TableView>(frame, mapping, style);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    // Paging is the only scrolling behaviour set here; bouncing and indicators are left as the
    // TableView makes them.
    table->setPagingEnabled(page);
    applyBottomRule(*table, frame, rule);
    return table;
}

}  // namespace

// TopLevel mapping scales y by (2H)/(3W)·W/640 instead of W/640. On a 320×568 screen a design y of
// 100 becomes about 59.17 here but 50 with the sub variant below, while x, width and height come
// out the same.
std::shared_ptr<ui::ScrollView>
create_active_factory::create_scroll_with_frame_with_content_size_with_delegate_with_page(
    const gfx::Rect& frame, gfx::Size content_size,
    const std::shared_ptr<ui::ScrollViewDelegate>& delegate, bool page) {
    return scroll(frame, Mapping::TopLevel, content_size, delegate, page);
}

std::shared_ptr<ui::ScrollView>
create_active_factory::create_sub_scroll_with_frame_with_content_size_with_delegate_with_page(
    const gfx::Rect& frame, gfx::Size content_size,
    const std::shared_ptr<ui::ScrollViewDelegate>& delegate, bool page) {
    // Sub mapping scales every value by W/640, so a design y of 960 lands at 480 on a
    // 320-point-wide screen whatever the screen height.
    return scroll(frame, Mapping::Sub, content_size, delegate, page);
}

std::shared_ptr<ui::TableView>
create_active_factory::create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
    const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
    const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page) {
    // StretchAlways makes every table built this way reach the screen bottom whatever its design
    // height. A design y of 100 on 320×568 maps to 59.17, so the height becomes 568 − 59.17 =
    // 508.83.
    return table(frame, Mapping::TopLevel, ui::TableViewStyle::Plain, data_source, delegate, page,
                 BottomRule::StretchAlways);
}

std::shared_ptr<ui::TableView> create_active_factory::
    create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page) {
    return table(frame, Mapping::Sub, ui::TableViewStyle::Plain, data_source, delegate, page,
                 BottomRule::StretchAlways);
}

std::shared_ptr<ui::TableView> create_active_factory::
    create_sub_ground_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page) {
    return table(frame, Mapping::Sub, ui::TableViewStyle::Grouped, data_source, delegate, page,
                 BottomRule::StretchAlways);
}

std::shared_ptr<ui::TableView> create_active_factory::
    create_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page_style(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page,
        ui::TableViewStyle style) {
    // The styled variants stretch only when the design frame ends within 1 of 960; otherwise the
    // mapped height is kept.
    return table(frame, Mapping::TopLevel, style, data_source, delegate, page,
                 BottomRule::StretchAtBottom);
}

std::shared_ptr<ui::TableView> create_active_factory::
    create_sub_tableview_with_frame_with_delegate_dataSource_with_delegate_with_page_style(
        const gfx::Rect& frame, const std::shared_ptr<ui::TableViewDataSource>& data_source,
        const std::shared_ptr<ui::TableViewDelegate>& delegate, bool page,
        ui::TableViewStyle style) {
    return table(frame, Mapping::Sub, style, data_source, delegate, page,
                 BottomRule::StretchAtBottom);
}

// The cell is created without a frame, so the TopLevel-mapped frame is set afterwards, and no
// bottom rule applies.
std::shared_ptr<ui::TableViewCell>
create_active_factory::create_tableviewcell_with_frame_with_style_reuseIdentifier(
    const gfx::Rect& frame, ui::TableViewCellStyle style, const std::string& reuse_identifier) {
    auto cell = ui::TableViewCell::create(style, reuse_identifier);
    cell->setFrame(topLevel(frame));
    return cell;
}

// ---- Sliders and switches -------------------------------------------------------------------

namespace {

// Track images are applied for the normal state only, while the thumb image is set for both normal
// and highlighted so the same picture shows while the thumb is pressed.
std::shared_ptr<ui::Slider> slider(const gfx::Rect& frame, Mapping mapping, gfx::ImagePtr minImg,
                                   gfx::ImagePtr maxImg, gfx::ImagePtr thumb, float minValue,
                                   float maxValue, float value,
                                   const std::shared_ptr<fnd::Object>& target,
                                   const std::string& valueChange, const std::string& up) {
    auto slider = build<ui::Slider>(frame, mapping);
    slider->setMinimumTrackImage_forState(std::move(minImg), ui::ControlState::Normal);
    slider->setMaximumTrackImage_forState(std::move(maxImg), ui::ControlState::Normal);
    slider->setThumbImage_forState(thumb, ui::ControlState::Normal);
    slider->setThumbImage_forState(thumb, ui::ControlState::Highlighted);
    slider->setBackgroundColor(gfx::Color::clearColor());
    slider->setMinimumValue(minValue);
    slider->setMaximumValue(maxValue);
    slider->setValue(value);
    // Both actions go to the same target. Either one is skipped when the target is null or its
    // selector is empty, so a slider may carry one action, both or neither.
    addAction(*slider, target, up, ui::ControlEvent::TouchUpInside);
    addAction(*slider, target, valueChange, ui::ControlEvent::ValueChanged);
    // Pinned like scroll views: a design frame ending at 960 is moved to the screen bottom and
    // keeps its mapped height.
    applyBottomRule(*slider, frame, BottomRule::Pin);
    return slider;
}

}  // namespace

// A bare slider with only the TopLevel-mapped frame: no images, range, actions or bottom rule.
std::shared_ptr<ui::Slider> create_active_factory::create_slider_with_frame(
    const gfx::Rect& frame) {
    return build<ui::Slider>(frame, Mapping::TopLevel);
}

std::shared_ptr<ui::Slider> create_active_factory::
    create_slider_with_frame_with_min_img_with_max_img_with_thumb_with_min_value_with_max_value_with_value_with_target_with_value_change_action_with_up_action(
        const gfx::Rect& frame, gfx::ImagePtr min_img, gfx::ImagePtr max_img, gfx::ImagePtr thumb,
        float min_value, float max_value, float value, const ObjectPtr& target,
        const std::string& value_change_action, const std::string& up_action) {
    return slider(frame, Mapping::TopLevel, std::move(min_img), std::move(max_img),
                  std::move(thumb), min_value, max_value, value, target, value_change_action,
                  up_action);
}

std::shared_ptr<ui::Slider> create_active_factory::
    create_sub_slider_with_frame_with_min_img_with_max_img_with_thumb_with_min_value_with_max_value_with_value_with_target_with_value_change_action_with_up_action(
        const gfx::Rect& frame, gfx::ImagePtr min_img, gfx::ImagePtr max_img, gfx::ImagePtr thumb,
        float min_value, float max_value, float value, const ObjectPtr& target,
        const std::string& value_change_action, const std::string& up_action) {
    return slider(frame, Mapping::Sub, std::move(min_img), std::move(max_img), std::move(thumb),
                  min_value, max_value, value, target, value_change_action, up_action);
}

std::shared_ptr<ui::Switch> create_active_factory::create_switch_with_frame(
    const gfx::Rect& frame) {
    return build<ui::Switch>(frame, Mapping::TopLevel);
}

std::shared_ptr<ui::Switch>
create_active_factory::create_sub_switch_with_frame_with_target_with_action(
    const gfx::Rect& frame, const ObjectPtr& target, const std::string& action) {
    // Sub mapping, a ValueChanged action only when both target and selector are given, and no
    // bottom rule.
    auto control = build<ui::Switch>(frame, Mapping::Sub);
    addAction(*control, target, action, ui::ControlEvent::ValueChanged);
    return control;
}

// ---- Other controls -------------------------------------------------------------------------

std::shared_ptr<ui::PageControl> create_active_factory::create_page_control_view_with_frame(
    const gfx::Rect& frame) {
    return build<ui::PageControl>(frame, Mapping::TopLevel);
}

// Builds the same control as create_page_control_view_with_frame.
std::shared_ptr<ui::PageControl> create_active_factory::create_uipagectrl_with_frm(
    const gfx::Rect& frame) {
    return build<ui::PageControl>(frame, Mapping::TopLevel);
}

std::shared_ptr<ui::ActivityIndicatorView>
create_active_factory::create_uiactivityIndicatorView_with_frame(const gfx::Rect& frame) {
    // Made without a frame and then given the TopLevel-mapped one, so no bottom rule applies.
    auto spinner = fnd::make<ui::ActivityIndicatorView>();
    spinner->setFrame(topLevel(frame));
    return spinner;
}

// The text field, text view, search bar and date picker builders come in pairs that differ only in
// mapping. TopLevel changes the y coordinate by the screen's aspect ratio, while Sub scales all
// four values alike.
std::shared_ptr<ui::TextField> create_active_factory::create_uitextfield_with_frm(
    const gfx::Rect& frame) {
    return build<ui::TextField>(frame, Mapping::TopLevel);
}
std::shared_ptr<ui::TextField> create_active_factory::create_sub_uitextfield_with_frm(
    const gfx::Rect& frame) {
    return build<ui::TextField>(frame, Mapping::Sub);
}

std::shared_ptr<ui::TextView> create_active_factory::create_uitextview_with_frm(
    const gfx::Rect& frame) {
    return build<ui::TextView>(frame, Mapping::TopLevel);
}
std::shared_ptr<ui::TextView> create_active_factory::create_sub_uitextview_with_frm(
    const gfx::Rect& frame) {
    return build<ui::TextView>(frame, Mapping::Sub);
}

std::shared_ptr<ui::SearchBar> create_active_factory::create_uisearchbar_with_frm(
    const gfx::Rect& frame) {
    return build<ui::SearchBar>(frame, Mapping::TopLevel);
}
std::shared_ptr<ui::SearchBar> create_active_factory::create_sub_uisearchbar_with_frm(
    const gfx::Rect& frame) {
    return build<ui::SearchBar>(frame, Mapping::Sub);
}

std::shared_ptr<ui::DatePicker> create_active_factory::create_uidatepicker_with_frm(
    const gfx::Rect& frame) {
    return build<ui::DatePicker>(frame, Mapping::TopLevel);
}
std::shared_ptr<ui::DatePicker> create_active_factory::create_sub_uidatepicker_with_frm(
    const gfx::Rect& frame) {
    return build<ui::DatePicker>(frame, Mapping::Sub);
}

// Uses the Sub mapping although its name has no sub prefix.
std::shared_ptr<ui::MapView> create_active_factory::create_mkmapview_with_frame(
    const gfx::Rect& frame) {
    return build<ui::MapView>(frame, Mapping::Sub);
}

std::shared_ptr<ui::MessageComposeViewController>
create_active_factory::create_mf_message_controller_with_delegate_with_rec_with_msg(
    const std::shared_ptr<ui::MessageComposeViewControllerDelegate>& delegate,
    const std::vector<std::string>& recipients, const std::string& message) {
    // The composer is not sized through the design space. Its navigation bar is tinted black, and
    // the body and recipient list are set as given.
    auto composer = fnd::make<ui::MessageComposeViewController>();
    composer->setMessageComposeDelegate(delegate);
    composer->navigationBar()->setTintColor(gfx::Color::blackColor());
    composer->setBody(message);
    composer->setRecipients(recipients);
    return composer;
}

}  // namespace zorvan
