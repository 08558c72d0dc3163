/*
 * Runs the chat screen's input bar: a row of buttons whose visibility sets the mode (text, voice,
 * emoji panel or plus panel), a growing text field, and an overlay that blocks input. Button taps
 * reach the view by string selector through selectors(). Typing, emoji picks and deletions all go
 * through input_->setStockName, whose onChange is bound to grow. grow resizes the bar, the field
 * and the backgrounds, then reports the height change to tool_delegate. Keyboard and panel moves
 * raise the bar through its transform in moveTo, while grow changes only its bounds and centre.
 * create builds the subviews and registers the keyboard observers.
 */
#include "sections/chat/message_input_tool_view.h"

#include <algorithm>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/selector_table.h"
#include "fnd/str.h"
#include "fnd/thread_check.h"
#include "gfx/font.h"
#include "kit/GRLabelTool.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "ui/button.h"
#include "ui/keyboard.h"

namespace zorvan {

namespace {

float iu(float value) {
    return design_units(value);
}

gfx::Rect scaled(float x, float y, float w, float h) {
    return {iu(x), iu(y), iu(w), iu(h)};
}

const gfx::Color& recordTitle() {
    // The colour is built once and shared by every call; the record title returns to it after each
    // recording.
    static const gfx::Color colour = gfx::Color::rgb255(254, 34, 84);
    return colour;
}

}  // namespace

message_input_tool_view::message_input_tool_view() = default;

message_input_tool_view::~message_input_tool_view() {
    // Clears the grow callback and the keyboard observers before the view is destroyed.
    if (input_) input_->onChange = nullptr;
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<message_input_tool_view> message_input_tool_view::create(const gfx::Rect& frame,
                                                                         bool blocked) {
    auto bar = fnd::make<message_input_tool_view>();
    bar->setFrame(frame);
    bar->setUserInteractionEnabled(true);
    bar->setAutoresizesSubviews(false);
    bar->init_view(blocked);
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The observers are registered after init_view, on the finished shared object.
    center.observe(bar, ui::kKeyboardWillShowNotification,
                   &message_input_tool_view::keyboardWillShow);
    center.observe(bar, ui::kKeyboardWillHideNotification,
                   &message_input_tool_view::keyboardWillHide);
    return bar;
}

const fnd::SelectorTable* message_input_tool_view::selectors() const {
    using V = message_input_tool_view;
    // Every name that init_view passes to addTarget or to the button helper as a string must
    // appear in this table.
    static const fnd::SelectorTable table =
        fnd::SelectorTable()
            .add("press_voice", &V::press_voice)
            .add("press_keyboard", &V::press_keyboard)
            .add("press_face", &V::press_face)
            .add("press_right_keyboard", &V::press_right_keyboard)
            .add("press_plus", &V::press_plus)
            .add("press_send", &V::press_send)
            .add("press_record", &V::press_record)
            .add("send_record", &V::send_record)
            .add("record_over", &V::record_over)
            .add("show_unable", &V::show_unable);
    return &table;
}

void message_input_tool_view::init_view(bool blocked) {
    const gfx::Size size = bounds().size;
    // self is the target for the string-selector buttons; me is the typed pointer cast to the
    // delegate interfaces.
    auto self = shared_from_this();
    auto me = this->self<message_input_tool_view>();
    // Builds a 90-high button at x with width w, with normal and pressed pictures, targeting the
    // given selector.
    auto button = [&](float x, float w, const char* picture, const char* pressed, const char* sel) {
        return create_active_factory::
            create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
                {x, 0, w, 90}, picture, pressed, self, sel);
    };

    toolBg_ = fnd::make<ui::ImageView>(gfx::Rect(0, 0, size.width, iu(90)));
    // The stretchable background is set only when the picture loads.
    if (auto bg = gfx::Image::named("message_text_bg.png"))
        toolBg_->setImage(bg->stretchable(1, 30));
    toolBg_->setUserInteractionEnabled(true);
    addSubview(toolBg_);

    // subParent_ holds the buttons and both panels and fills the bar; grow moves it by its centre.
    subParent_ = fnd::make<ui::ImageView>(gfx::Rect(0, 0, size.width, size.height));
    subParent_->setAutoresizingMask(
        ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight |
        ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin |
        ui::AutoresizingMask::FlexibleTopMargin | ui::AutoresizingMask::FlexibleBottomMargin);
    subParent_->setUserInteractionEnabled(true);

    // The buttons come in pairs that share a position: voice and left keyboard at x 0, face and
    // right keyboard at 458, plus and send at 536. The mode methods show one of each pair.
    voice_ = button(0, 84, "message_music.png", "message_music_over.png", "press_voice");
    leftKeyboard_ =
        button(0, 84, "message_keyboard.png", "message_keyboard_over.png", "press_keyboard");
    face_btn_ = button(458, 90, "message_face.png", "message_face_over.png", "press_face");
    rightKeyboard_ = button(458, 90, "message_keyboard_new.png", "message_keyboard_new_over.png",
                            "press_right_keyboard");
    plus_btn_ = button(536, 92, "message_plus.png", "message_plus_over.png", "press_plus");
    send_ = button(536, 92, "message_send.png", "message_send_over.png", "press_send");
    // The record button takes the text field's frame and shows in its place in voice mode.
    record_ = create_active_factory::create_sub_button_with_frame({84, 15, 374, 60});
    record_->setBackgroundImage_forState(gfx::Image::named("message_voice_bg.png"),
                                         ui::ControlState::Normal);
    record_->setBackgroundImage_forState(gfx::Image::named("message_voice_bg_over.png"),
                                         ui::ControlState::Highlighted);
    record_->setTitle_forState("按住 說話", ui::ControlState::Normal);
    record_->setTitleColor_forState(recordTitle(), ui::ControlState::Normal);
    // Touch-down starts a recording, touch-up inside sends it, and dragging outside or a cancel
    // drops it.
    record_->addTarget(std::weak_ptr<fnd::Object>(self), "press_record",
                       ui::ControlEvent::TouchDown);
    record_->addTarget(std::weak_ptr<fnd::Object>(self), "send_record",
                       ui::ControlEvent::TouchUpInside);
    record_->addTarget(std::weak_ptr<fnd::Object>(self), "record_over",
                       ui::ControlEvent::TouchDragOutside | ui::ControlEvent::TouchCancel);
    for (const auto& b :
         {voice_, leftKeyboard_, face_btn_, rightKeyboard_, plus_btn_, send_, record_})
        subParent_->addSubview(b);
    addSubview(subParent_);

    textView_ = create_active_factory::create_sub_uitextview_with_frm({84, 15, 374, 60});
    textView_->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(me));
    textView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                   ui::AutoresizingMask::FlexibleHeight);
    textView_->setBackgroundColor(gfx::Color::clearColor());
    textView_->setFont(gfx::Font::systemFont(19));
    textView_->setReturnKeyType(ui::ReturnKeyType::Send);
    chat_parts::centreOneLine(*textView_);

    // Both panels sit under the 90-unit tool row and stay hidden until press_plus or press_face.
    // Opening one raises the bar by 352 units.
    plus_ = plus_img_view::create(scaled(0, 90, 640, 430));
    plus_->plus_delegate = std::static_pointer_cast<plus_img_cam_delegate>(me);
    plus_->setHidden(true);
    subParent_->addSubview(plus_);
    face_ = emoji_view::create({0, iu(90), size.width, iu(352)});
    face_->face_delegate = std::static_pointer_cast<face_emoji_delegate>(me);
    face_->setHidden(true);
    subParent_->addSubview(face_);

    // The field background copies the field's frame and is added before the field, so it lies
    // beneath it.
    inputTextBg_ = fnd::make<ui::ImageView>(textView_->frame());
    if (auto field = gfx::Image::named("message_text.png"))
        inputTextBg_->setImage(field->stretchable(150, 30));
    addSubview(inputTextBg_);
    addSubview(textView_);

    // The overlay is added last and covers the whole bar, so while shown it takes every tap.
    unable_ = fnd::make<ui::Button>(gfx::Rect(0, 0, size.width, size.height));
    unable_->setBackgroundColor(gfx::Color::white(0, 0.6f));
    unable_->addTarget(std::weak_ptr<fnd::Object>(self), "show_unable",
                       ui::ControlEvent::TouchUpInside);
    unable_->setHidden(!blocked);
    addSubview(unable_);

    input_ = fnd::make<input_text_info>();
    input_->onChange =
        fnd::bindWeak(weakSelf<message_input_tool_view>(), &message_input_tool_view::grow);
    // These are the unraised baseline values (field height 60 units at y 15, the bar's y and
    // height, and subParent's centre). grow measures every change from them.
    inputTextHeight_ = iu(60);
    inputTextSrcY_ = iu(15);
    selfSrcY_ = frame().y();
    selfSrcH_ = frame().height();
    srcCenterY_ = subParent_->center().y;
    // The field is already visible, so setFieldHidden returns early here and grow does not run
    // during setup.
    textMode();
}

std::vector<std::shared_ptr<ui::Button>> message_input_tool_view::buttons() const {
    return {voice_, leftKeyboard_, face_btn_, rightKeyboard_, plus_btn_, send_, record_};
}

void message_input_tool_view::grow(const std::string& text) {
    FND_ASSERT_MAIN_THREAD();
    const bool hidden = textView_->isHidden();
    const float c =
        GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
            {iu(362), 10000}, text, gfx::Font::systemFont(19), 0, gfx::TextAlignment::Left)
            .height;
    // d is the field height. It stays at 60 units for a short text or a hidden field, and is
    // capped at kMaxFieldHeight.
    float d = (c < iu(60) || hidden) ? iu(60) : c;
    d = std::min(d, kMaxFieldHeight);
    // lines is the text's own height (49 units for a short text). Unlike d it is not capped, and
    // it drives the bar height and the scroll offset.
    const float lines = c < iu(60) ? iu(49) : c;

    // The bar grows upwards from where it stands unraised; the raise stays in its transform
    // (on screen it is offH_ higher).
    const float width = bounds().width();
    // For example, a 100-unit text below the cap gives d = lines = 100. The bar grows by 40 units,
    // its top moves up by 40, and the tool background becomes 130 high.
    const float height = selfSrcH_ + lines - inputTextHeight_;
    // This is how far the superview has grown since the bar joined it. A negative srcPageHeight_
    // means nothing was recorded, and then there is no shift.
    const float pageMoved =
        superview() && srcPageHeight_ >= 0 ? superview()->bounds().height() - srcPageHeight_ : 0;
    const float top = selfSrcY_ + pageMoved + (inputTextHeight_ - d);
    // Bounds and centre are set instead of the frame, so the raise held in the transform is left
    // as it is.
    setBounds({bounds().origin, {width, height}});
    setCenter({center().x, top + height / 2});
    gfx::Rect field = textView_->frame();
    textView_->setFrame({field.x(), inputTextSrcY_, field.width(), d});
    inputTextBg_->setFrame(textView_->frame());
    toolBg_->setFrame({0, 0, toolBg_->frame().width(), iu(30) + d});
    // The button row and the panels shift down by d minus the base field height, staying below the
    // grown field.
    subParent_->setCenter({subParent_->center().x, d + srcCenterY_ - inputTextHeight_});
    // Emoji edits never went through the field itself, so the field gets the text here; typed text
    // is already in it.
    if (inEmoji_) textView_->setText(text);
    // The field scrolls to lines − d + 11 units, never below zero, which keeps the last line in
    // view.
    textView_->setContentOffset_animated({0, std::max(0.0f, lines - d + iu(11))}, true);
    float change = 0;
    // A non-empty text reports 60 − d, which is zero or negative; an empty text clears the field
    // and reports 0.
    if (!text.empty()) {
        change = inputTextHeight_ - d;
    } else {
        textView_->setText("");
    }
    if (auto d2 = tool_delegate.lock()) d2->tool_frame_size_change(change);
}

void message_input_tool_view::didMoveToSuperview() {
    ui::View::didMoveToSuperview();
    // The superview's height is recorded only on the first move, and becomes the base for
    // pageMoved in grow.
    if (superview() && srcPageHeight_ < 0) srcPageHeight_ = superview()->bounds().height();
}

void message_input_tool_view::setFieldHidden(bool hidden) {
    // Nothing happens when the state is unchanged, so grow is not rerun needlessly.
    if (textView_->isHidden() == hidden) return;
    textView_->setHidden(hidden);
    inputTextBg_->setHidden(hidden);
    // The field's height depends on whether it shows.
    input_->setStockName(input_->stockName());
}

void message_input_tool_view::moveTo(float raise) {
    // The delegate learns the new raise before the animation starts.
    if (auto d = tool_delegate.lock()) d->trans_height_show_with_height(raise);
    offH_ = raise;
    ui::View::animate(0.2, fnd::bindWeak(weakSelf<message_input_tool_view>(),
                                         &message_input_tool_view::raiseBy, raise));
}

void message_input_tool_view::raiseBy(float raise) {
    // A raise of 0 restores the identity transform; a negative raise moves the bar up. For
    // example, a keyboard h high gives moveTo(-h).
    setTransform(raise == 0 ? gfx::AffineTransform()
                            : gfx::AffineTransform::makeTranslation(0, raise));
}

// Text mode shows the voice, face and plus buttons and the field, and hides the rest. It leaves
// the panels' visibility as it is.
void message_input_tool_view::textMode() {
    voice_->setHidden(false);
    leftKeyboard_->setHidden(true);
    record_->setHidden(true);
    face_btn_->setHidden(false);
    rightKeyboard_->setHidden(true);
    plus_btn_->setHidden(false);
    send_->setHidden(true);
    setFieldHidden(false);
}

void message_input_tool_view::reset_btn_state() {
    textMode();
    // Resetting also dismisses the keyboard and lowers the bar.
    textView_->resignFirstResponder();
    moveTo(0);
}

void message_input_tool_view::set_unable_msg(bool blocked) {
    unable_->setHidden(!blocked);
}

void message_input_tool_view::press_voice() {
    voice_->setHidden(true);
    leftKeyboard_->setHidden(false);
    record_->setHidden(false);
    face_btn_->setHidden(false);
    rightKeyboard_->setHidden(true);
    plus_btn_->setHidden(false);
    send_->setHidden(true);
    // In voice mode the record button replaces the field, and the bar comes down.
    setFieldHidden(true);
    textView_->resignFirstResponder();
    moveTo(0);
}

void message_input_tool_view::press_keyboard() {
    textMode();
}

// In emoji mode the right keyboard replaces the face button and send replaces plus. The emoji
// panel shows and the bar rises by its 352-unit height.
void message_input_tool_view::press_face() {
    textView_->resignFirstResponder();
    voice_->setHidden(false);
    leftKeyboard_->setHidden(true);
    record_->setHidden(true);
    face_btn_->setHidden(true);
    rightKeyboard_->setHidden(false);
    plus_btn_->setHidden(true);
    send_->setHidden(false);
    setFieldHidden(false);
    face_->setHidden(false);
    plus_->setHidden(true);
    moveTo(-iu(352));
}

void message_input_tool_view::press_right_keyboard() {
    face_btn_->setHidden(false);
    rightKeyboard_->setHidden(true);
    plus_btn_->setHidden(false);
    send_->setHidden(true);
    // The keyboard's show notice raises the bar. The caret goes to the end, counted in UTF-16
    // units.
    textView_->becomeFirstResponder();
    textView_->setSelectedRange({fnd::str::length16(textView_->text()), 0});
}

// The plus panel replaces the emoji panel, and the buttons stay as they are.
void message_input_tool_view::press_plus() {
    textView_->resignFirstResponder();
    face_->setHidden(true);
    plus_->setHidden(false);
    moveTo(-iu(352));
}

void message_input_tool_view::press_send() {
    if (auto d = tool_delegate.lock()) d->tool_send_text(textView_->text());
    // Clearing the stored text runs grow with an empty string, which empties the field and
    // restores its height.
    input_->setStockName("");
}

void message_input_tool_view::press_record() {
    textView_->resignFirstResponder();
    // The title turns white while the button is held; send_record and record_over restore the red.
    record_->setTitleColor_forState(gfx::Color::whiteColor(), ui::ControlState::Normal);
    if (auto d = tool_delegate.lock()) d->tool_record_start();
}

void message_input_tool_view::send_record() {
    record_->setTitleColor_forState(recordTitle(), ui::ControlState::Normal);
    if (auto d = tool_delegate.lock()) d->tool_record_over();
}

void message_input_tool_view::record_over() {
    record_->setTitleColor_forState(recordTitle(), ui::ControlState::Normal);
    if (auto d = tool_delegate.lock()) d->tool_record_cancel();
}

void message_input_tool_view::show_unable() {
    if (auto d = tool_delegate.lock()) d->tool_click_unable();
}

void message_input_tool_view::keyboardWillShow(const fnd::Notification& notification) {
    // The bar rises by the keyboard height read from the notice's userInfo.
    moveTo(-ui::Keyboard::rectFromUserInfo(notification.userInfo).height());
}

void message_input_tool_view::keyboardWillHide() {
    moveTo(0);
}

void message_input_tool_view::select_face_emoji_with_key(const std::string& emoji) {
    // The flag makes grow copy the stored text into the field.
    inEmoji_ = true;
    input_->setStockName(input_->stockName() + emoji);
}

void message_input_tool_view::delete_face_emoji(const std::vector<std::string>& allEmoji) {
    inEmoji_ = true;
    const std::string& text = input_->stockName();
    const std::size_t length = fnd::str::length16(text);
    // If the last two UTF-16 units form one of allEmoji, both are removed. Otherwise one unit is
    // removed. For example, "ab" followed by a two-unit emoji in the list has length 4 and becomes
    // "ab". An empty text is left as it is.
    if (length >= 2) {
        std::string lastTwo = fnd::str::substring16(text, length - 2, 2);
        if (std::find(allEmoji.begin(), allEmoji.end(), lastTwo) != allEmoji.end()) {
            input_->setStockName(fnd::str::substring16(text, 0, length - 2));
            return;
        }
    }
    if (length >= 1) input_->setStockName(fnd::str::substring16(text, 0, length - 1));
}

void message_input_tool_view::pick_img() {
    if (auto d = tool_delegate.lock()) d->tool_pick_img();
}

void message_input_tool_view::pick_cam() {
    if (auto d = tool_delegate.lock()) d->tool_pick_cam();
}

void message_input_tool_view::textViewDidChange(ui::TextView& view) {
    // Typed text is already in the field, so the flag keeps grow from writing it back.
    inEmoji_ = false;
    input_->setStockName(view.text());
}

std::optional<bool> message_input_tool_view::textView_shouldChangeTextInRange_replacementText(
    ui::TextView& view, ui::TextRange, const std::string& replacement) {
    // Only a lone newline, as sent by the Return key, is intercepted; any other replacement is
    // accepted. An empty field sends nothing. Otherwise the text is sent and cleared, and
    // returning false keeps the newline out of the field.
    if (replacement != "\n") return true;
    if (view.text().empty()) return false;
    if (auto d = tool_delegate.lock()) d->tool_send_text(view.text());
    input_->setStockName("");
    return false;
}

}  // namespace zorvan
