/*
 * Converts frames written for a 640 × 960 design screen into points and builds controls at the
 * converted frames. The converters scale x and widths by W/640, and y and heights by either W/640
 * or H/960, reading the screen size on every call. Each builder goes through build<> with the
 * top-level or sub mapping, then sets pictures, titles, fonts or a touch-up target. Most top-level
 * builders also apply the bottom pin rule. The gesture factories share one template that adds the
 * recogniser to the view and wires its target and delegate.
 */
#include "kit/create_active_factory.h"

#include <cmath>

#include "fnd/bundle.h"
#include "kit/create_active_factory_detail.h"
#include "ui/activity_indicator_view.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/long_press_gesture_recognizer.h"
#include "ui/page_control.h"
#include "ui/pan_gesture_recognizer.h"
#include "ui/pinch_gesture_recognizer.h"
#include "ui/rotation_gesture_recognizer.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"
#include "ui/slider.h"
#include "ui/switch.h"
#include "ui/table_view.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/view.h"

namespace zorvan {

using namespace design_space;

// ---- Converters -----------------------------------------------------------------------------

gfx::Rect create_active_factory::setFrame(const gfx::Rect& frame) {
    // setFrame and fit_frame_to_bound both return topLevel(frame), so they always agree; likewise
    // set_sub_frame and fit_sub_frame_to_bound both return sub(frame).
    return topLevel(frame);
}
gfx::Rect create_active_factory::set_sub_frame(const gfx::Rect& frame) {
    return sub(frame);
}

// Every value is scaled by W/640 except the height of a frame that ends at the bottom, which runs
// from y' to the screen's bottom. Example with W 320, H 568 and design y 800, height 160: y' is
// 400, and the height becomes 568 − 400 = 168 instead of 80.
gfx::Rect create_active_factory::set_sub_table_frame(const gfx::Rect& frame) {
    const float W = screenWidth(), H = screenHeight();
    const float y = frame.y() * W / 640;
    const float h = ends_at_bottom(frame) ? H - y : frame.height() * W / 640;
    return {frame.x() * W / 640, y, frame.width() * W / 640, h};
}

gfx::Rect create_active_factory::fit_frame_to_bound(const gfx::Rect& frame) {
    return topLevel(frame);
}
gfx::Rect create_active_factory::fit_sub_frame_to_bound(const gfx::Rect& frame) {
    return sub(frame);
}

// Scaling the axes separately lets the shape follow the screen's ratio. Example with W 320, H 568:
// design (0, 480, 640, 480) becomes (0, 284, 320, 284).
gfx::Rect create_active_factory::fit_rect_for_height_rate_to_bound(const gfx::Rect& frame) {
    const float W = screenWidth(), H = screenHeight();
    return {frame.x() * W / 640, frame.y() * H / 960, frame.width() * W / 640,
            frame.height() * H / 960};
}

float create_active_factory::fit_x_to_bound(float value) {
    return value * screenWidth() / 640;
}
// fit_sub_y_to_bound, fit_width_to_bound and fit_height_to_bound use the same width ratio as
// fit_x_to_bound; only fit_y_to_bound and fit_height_for_height_rate_to_bound below use H/960.
float create_active_factory::fit_sub_y_to_bound(float value) {
    return value * screenWidth() / 640;
}
float create_active_factory::fit_width_to_bound(float value) {
    return value * screenWidth() / 640;
}
float create_active_factory::fit_height_to_bound(float value) {
    return value * screenWidth() / 640;
}
float create_active_factory::fit_y_to_bound(float value) {
    return value * screenHeight() / 960;
}
float create_active_factory::fit_height_for_height_rate_to_bound(float value) {
    return value * screenHeight() / 960;
}

gfx::Rect create_active_factory::autoresize_to_main_bound_align_resize_type(const gfx::Rect& frame,
                                                                            int align,
                                                                            int resize_type) {
    const float W = screenWidth(), H = screenHeight();
    float x = frame.x() * W / 640;
    const float w = frame.width() * W / 640;
    float h;
    // The height is settled first because align 1 and 4 position the frame from it. Types 2 and 3
    // fill the screen less the design space the frame leaves empty (960 − height), scaled by width
    // or by height. Example with W 320, H 568, design height 860, type 2: 568 − 100·0.5 = 518.
    switch (resize_type) {
        case 1:
            h = frame.height() * H / 960;
            break;
        case 2:
            h = H - (960 - frame.height()) * W / 640;
            break;
        case 3:
            h = H - (960 - frame.height()) * H / 960;
            break;
        default:
            h = frame.height() * W / 640;
            break;
    }
    float y;
    switch (align) {
        case 1:
            // Places the bottom edge at the design gap below the frame, scaled by W/640. Example
            // with W 320, H 568, design y 800, height 160 and the default height of 80: y = 488 −
            // 0, so the frame sits flush with the bottom.
            y = (H - h) - (960 - frame.y() - frame.height()) * W / 640;
            break;
        case 3:
            y = frame.y() * H / 960;
            break;
        case 4:
            // Centring replaces the scaled x as well, so the design x and y are ignored here.
            x = (W - w) / 2;
            y = (H - h) / 2;
            break;
        default:  // 0, 2 and any value without a rule of its own
            y = frame.y() * W / 640;
            break;
    }
    return {x, y, w, h};
}

gfx::Size create_active_factory::fit_view_viewFrame(gfx::Size picture,
                                                    const gfx::Rect& view_frame) {
    float limitW, limitH;
    // An exact float match on 768 selects the fixed 768 × 1024 limit. Any other width uses the
    // screen's width with a 2:3 height, e.g. 320 × 480.
    if (view_frame.width() == 768) {
        limitW = 768;
        limitH = 1024;
    } else {
        limitW = screenWidth();
        limitH = limitW * 960 / 640;
    }
    const float w = picture.width, h = picture.height;
    // A picture below both limits keeps its own size; reaching either limit in one dimension is
    // enough to have it fitted.
    if (w < limitW && h < limitH) return picture;
    if (h == 0) return {limitW, 0};  // no ratio to keep
    const float r = w / h;
    // The five known ratios lie more than 0.1 apart, so at most one of them can match. A picture
    // with zero width and some height gets ratio 0, matches none, and ends at {0, limitH}.
    auto near = [r](float ratio) { return std::fabs(r - ratio) < 0.1f; };
    if (near(0.75f)) return {limitW, limitW * 4 / 3};
    if (near(1.0f)) return {limitW, limitW};
    // A tall 9:16 picture keeps its ratio at the full design height.
    if (near(0.5625f)) return {limitH * 9 / 16, limitH};
    if (near(16.0f / 9)) return {limitW, limitW * 9 / 16};
    if (near(4.0f / 3)) return {limitW, limitW * 3 / 4};
    // Other ratios are kept. Wider pictures take the full limit width. Square-or-taller ones take
    // the full limit height, and their width is limitH·w/h.
    if (w > h) return {limitW, limitW * h / w};
    return {limitH * w / h, limitH};
}

bool create_active_factory::ends_at_bottom(const gfx::Rect& design_frame) {
    return design_space::endsAtBottom(design_frame);
}

// ---- Buttons --------------------------------------------------------------------------------

namespace {

// The pictures go in as the button's foreground image for the normal and highlighted states,
// unlike the titled builder below, which uses them as backgrounds.
void setImages(ui::Button& button, const gfx::ImagePtr& normal, const gfx::ImagePtr& highlight) {
    button.setImage_forState(normal, ui::ControlState::Normal);
    button.setImage_forState(highlight, ui::ControlState::Highlighted);
}

}  // namespace

std::shared_ptr<ui::Button> create_active_factory::create_button_with_frame(
    const gfx::Rect& frame) {
    // The pin rule runs after build<> so that it works from the frame already converted. The sub
    // builders skip it, so their frames stay as mapped.
    auto button = build<ui::Button>(frame, Mapping::TopLevel);
    applyBottomRule(*button, frame, BottomRule::Pin);
    return button;
}

std::shared_ptr<ui::Button> create_active_factory::create_sub_button_with_frame(
    const gfx::Rect& frame) {
    auto button = build<ui::Button>(frame, Mapping::Sub);
    applyBottomRule(*button, frame, BottomRule::Pin);
    return button;
}

std::shared_ptr<ui::Button> create_active_factory::
    create_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
        const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight,
        const ObjectPtr& target, const std::string& sel) {
    auto button = build<ui::Button>(frame, Mapping::TopLevel);
    setImages(*button, normal, highlight);
    addTouchUp(*button, target, sel);
    applyBottomRule(*button, frame, BottomRule::Pin);
    return button;
}

std::shared_ptr<ui::Button> create_active_factory::
    create_sub_button_with_frame_with_normal_img_with_highlight_img_with_target_with_touchup_sel(
        const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight,
        const ObjectPtr& target, const std::string& sel) {
    // Unlike its top-level counterpart, this builder does not apply the bottom pin rule after
    // wiring the target.
    auto button = build<ui::Button>(frame, Mapping::Sub);
    setImages(*button, normal, highlight);
    addTouchUp(*button, target, sel);
    return button;
}

std::shared_ptr<ui::Button>
create_active_factory::create_sub_button_with_frame_with_normal_img_with_highlight_img(
    const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight) {
    auto button = build<ui::Button>(frame, Mapping::Sub);
    setImages(*button, normal, highlight);
    return button;
}

std::shared_ptr<ui::Button> create_active_factory::
    create_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
        const gfx::Rect& frame, const std::string& normal, const std::string& highlight,
        const ObjectPtr& target, const std::string& sel) {
    auto button = build<ui::Button>(frame, Mapping::TopLevel);
    setImages(*button, gfx::Image::named(normal), gfx::Image::named(highlight));
    addTouchUp(*button, target, sel);
    applyBottomRule(*button, frame, BottomRule::Pin);
    return button;
}

std::shared_ptr<ui::Button> create_active_factory::
    create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
        const gfx::Rect& frame, const std::string& normal, const std::string& highlight,
        const ObjectPtr& target, const std::string& sel) {
    auto button = build<ui::Button>(frame, Mapping::Sub);
    setImages(*button, gfx::Image::named(normal), gfx::Image::named(highlight));
    addTouchUp(*button, target, sel);
    return button;
}

std::shared_ptr<ui::Button> create_active_factory::
    create_button_with_frame_with_normal_img_with_highlight_img_with_title_with_target_with_touchup_sel(
        const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight,
        const std::string& title, const ObjectPtr& target, const std::string& sel) {
    auto button = build<ui::Button>(frame, Mapping::TopLevel);
    // Putting the pictures in the background slots leaves the title visible on top of them in
    // white.
    button->setTitle_forState(title, ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::whiteColor(), ui::ControlState::Normal);
    button->setBackgroundImage_forState(normal, ui::ControlState::Normal);
    button->setBackgroundImage_forState(highlight, ui::ControlState::Highlighted);
    addTouchUp(*button, target, sel);
    applyBottomRule(*button, frame, BottomRule::Pin);
    return button;
}

std::shared_ptr<ui::Button>
create_active_factory::create_button_with_frame_with_title_with_tag_with_selector_with_delegate(
    const gfx::Rect& frame, const std::string& title, int tag, const std::string& sel,
    const ObjectPtr& delegate) {
    auto button = build<ui::Button>(frame, Mapping::TopLevel);
    button->setTitle_forState(title, ui::ControlState::Normal);
    button->setTitleColor_forState(gfx::Color::blackColor(), ui::ControlState::Normal);
    // The tag lets one delegate selector tell several such buttons apart.
    button->setTag(tag);
    addTouchUp(*button, delegate, sel);
    applyBottomRule(*button, frame, BottomRule::Pin);
    return button;
}

// ---- Image views and plain views ------------------------------------------------------------

namespace {

// Shared by the three image-view builders; only the mapping differs, and the caller decides
// whether to pin.
std::shared_ptr<ui::ImageView> imageView(const gfx::Rect& frame, Mapping mapping,
                                         gfx::ImagePtr normal, gfx::ImagePtr highlight) {
    auto view = build<ui::ImageView>(frame, mapping);
    view->setImage(std::move(normal));
    view->setHighlightedImage(std::move(highlight));
    return view;
}

}  // namespace

std::shared_ptr<ui::ImageView>
create_active_factory::create_imgview_with_frame_with_normal_img_with_highlight_img(
    const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight) {
    auto view = imageView(frame, Mapping::TopLevel, std::move(normal), std::move(highlight));
    applyBottomRule(*view, frame, BottomRule::Pin);
    return view;
}

std::shared_ptr<ui::ImageView>
create_active_factory::create_near_share_imgview_with_frame_with_normal_img_with_highlight_img(
    const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight) {
    // Top-level mapping like create_imgview_with_frame_with_normal_img_with_highlight_img, but
    // without the bottom pin rule.
    return imageView(frame, Mapping::TopLevel, std::move(normal), std::move(highlight));
}

std::shared_ptr<ui::ImageView>
create_active_factory::create_sub_imgview_with_frame_with_normal_img_with_highlight_img(
    const gfx::Rect& frame, gfx::ImagePtr normal, gfx::ImagePtr highlight) {
    return imageView(frame, Mapping::Sub, std::move(normal), std::move(highlight));
}

std::shared_ptr<ui::ImageView> create_active_factory::create_sub_imgview_with_frame(
    const gfx::Rect& frame) {
    // No images are set; the caller fills the view in later.
    return build<ui::ImageView>(frame, Mapping::Sub);
}

std::shared_ptr<ui::ImageView> create_active_factory::create_loading_animate_image(
    const gfx::Rect& frame) {
    // Built with fnd::make rather than build<>, so the frame is used in points as given. Touches
    // are disabled so they pass through to whatever lies underneath.
    auto view = fnd::make<ui::ImageView>(frame);
    view->setUserInteractionEnabled(false);
    std::vector<gfx::ImagePtr> frames;
    for (const char* name :
         {"beauty_start_load_1.png", "beauty_start_load_2.png", "beauty_start_load_3.png"}) {
        // A frame whose picture cannot be found by name is left out, so the animation may have
        // fewer than three pictures or none at all.
        if (auto image = gfx::Image::named(name)) frames.push_back(std::move(image));
    }
    view->setAnimationImages(std::move(frames));
    view->setAnimationRepeatCount(0);
    view->setAnimationDuration(1.0);
    view->startAnimating();
    return view;
}

std::shared_ptr<ui::View> create_active_factory::create_view_with_frame(const gfx::Rect& frame) {
    auto view = build<ui::View>(frame, Mapping::TopLevel);
    applyBottomRule(*view, frame, BottomRule::Pin);
    return view;
}

std::shared_ptr<ui::View> create_active_factory::create_sub_view_with_frame(
    const gfx::Rect& frame) {
    return build<ui::View>(frame, Mapping::Sub);
}

// ---- Labels ---------------------------------------------------------------------------------

namespace {

std::shared_ptr<ui::Label> label(const gfx::Rect& frame, Mapping mapping, const std::string& text,
                                 const gfx::Color& color) {
    auto label = build<ui::Label>(frame, mapping);
    label->setText(text);
    label->setBackgroundColor(color);
    // The font size is 30 design units scaled by W/640, e.g. 15 points when W is 320. Labels never
    // get the bottom pin rule.
    label->setFont(gfx::Font::systemFont(30 * screenWidth() / 640));
    return label;
}

std::shared_ptr<ui::Label> styledLabel(const gfx::Rect& frame, const std::string& text,
                                       const gfx::Color& color, const gfx::Color& textColor,
                                       const gfx::Font& font, gfx::TextAlignment align) {
    // Always the top-level mapping, whichever public builder calls it.
    auto label = build<ui::Label>(frame, Mapping::TopLevel);
    label->setText(text);
    label->setBackgroundColor(color);
    label->setTextColor(textColor);
    label->setTextAlignment(align);
    label->setFont(font);
    return label;
}

}  // namespace

std::shared_ptr<ui::Label> create_active_factory::create_uilable_with_frame_with_text_with_color(
    const gfx::Rect& frame, const std::string& text, const gfx::Color& color) {
    return label(frame, Mapping::TopLevel, text, color);
}

std::shared_ptr<ui::Label>
create_active_factory::create_sub_uilable_with_frame_with_text_with_color(const gfx::Rect& frame,
                                                                          const std::string& text,
                                                                          const gfx::Color& color) {
    return label(frame, Mapping::Sub, text, color);
}

std::shared_ptr<ui::Label>
create_active_factory::create_uilable_with_frame_with_text_with_color_with_text_color_font_align(
    const gfx::Rect& frame, const std::string& text, const gfx::Color& color,
    const gfx::Color& text_color, const gfx::Font& font, gfx::TextAlignment align) {
    return styledLabel(frame, text, color, text_color, font, align);
}

std::shared_ptr<ui::Label> create_active_factory::
    create_sub_uilable_with_frame_with_text_with_color_with_text_color_font_align(
        const gfx::Rect& frame, const std::string& text, const gfx::Color& color,
        const gfx::Color& text_color, const gfx::Font& font, gfx::TextAlignment align) {
    return styledLabel(frame, text, color, text_color, font, align);
}

// ---- Backgrounds and gestures ---------------------------------------------------------------

void create_active_factory::set_back_ground_color(const ViewPtr& view) {
    // When the resource path is not found, the image stays null and is still passed on, so the
    // view gets a pattern built from a null image.
    gfx::ImagePtr image;
    if (auto path = fnd::Bundle::main().pathForResource("images/background_Shading.png"))
        image = gfx::Image::fromFile(*path);
    set_back_ground_color_with_img(view, std::move(image));
}

void create_active_factory::set_back_ground_color_with_img(const ViewPtr& view,
                                                           gfx::ImagePtr image) {
    // A null view is ignored, so the image loaded by set_back_ground_color is simply dropped in
    // that case.
    if (!view) return;
    // Only a non-null picture on a non-pad screen is rebuilt at scale 2 with the Up orientation;
    // on a pad it tiles at its own scale.
    if (image && ui::Screen::main().idiom() != ui::Screen::Idiom::Pad)
        image = image->withScale(2)->withOrientation(gfx::ImageOrientation::Up);
    view->setBackgroundColor(gfx::Color::pattern(std::move(image)));
}

namespace {

template <class R>
std::shared_ptr<R> addRecognizer(const create_active_factory::ViewPtr& view,
                                 const create_active_factory::ObjectPtr& target,
                                 const std::string& sel) {
    // Callers drop the returned pointer, so with a null view nothing keeps the recogniser once the
    // caller returns.
    auto recognizer = fnd::make<R>();
    // The target is registered through a weak_ptr, so the recogniser does not keep it alive. A
    // null target or empty selector adds no action.
    if (target && !sel.empty()) recognizer->addTarget(std::weak_ptr<fnd::Object>(target), sel);
    // The delegate is set whenever the target implements ui::GestureRecognizerDelegate, even when
    // no action was added.
    if (auto delegate = std::dynamic_pointer_cast<ui::GestureRecognizerDelegate>(target))
        recognizer->setDelegate(delegate);
    if (view) view->addGestureRecognizer(recognizer);
    return recognizer;
}

}  // namespace

void create_active_factory::create_PanGestureRecognizer_Target_sel(const ViewPtr& view,
                                                                   const ObjectPtr& target,
                                                                   const std::string& sel) {
    addRecognizer<ui::PanGestureRecognizer>(view, target, sel);
}

void create_active_factory::create_PpinchRecognizer_Target_sel(const ViewPtr& view,
                                                               const ObjectPtr& target,
                                                               const std::string& sel) {
    addRecognizer<ui::PinchGestureRecognizer>(view, target, sel);
}

void create_active_factory::create_rotaionRecognizerr_Target_sel(const ViewPtr& view,
                                                                 const ObjectPtr& target,
                                                                 const std::string& sel) {
    addRecognizer<ui::RotationGestureRecognizer>(view, target, sel);
}

void create_active_factory::create_singletapRecognizer_Target_sel(const ViewPtr& view,
                                                                  const ObjectPtr& target,
                                                                  const std::string& sel) {
    // The single-tap and double-tap builders differ only in the number of taps required. Both can
    // sit on one view, each with its own target and selector.
    addRecognizer<ui::TapGestureRecognizer>(view, target, sel)->setNumberOfTapsRequired(1);
}

void create_active_factory::create_doubletapRecognizer_Target_sel(const ViewPtr& view,
                                                                  const ObjectPtr& target,
                                                                  const std::string& sel) {
    addRecognizer<ui::TapGestureRecognizer>(view, target, sel)->setNumberOfTapsRequired(2);
}

void create_active_factory::create_longPressGestureRecognizer_Target_sel(const ViewPtr& view,
                                                                         const ObjectPtr& target,
                                                                         const std::string& sel) {
    // The press must last one second before the recogniser fires the target's selector.
    addRecognizer<ui::LongPressGestureRecognizer>(view, target, sel)->setMinimumPressDuration(1.0);
}

}  // namespace zorvan
