// The input area of the older chat screen: the bar, its growth, the keyboards, the plus panel,
// hold-to-talk recording and picture picking.
#include <algorithm>

#include "fnd/dispatch.h"
#include "fnd/keychain.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/selector_table.h"
#include "fnd/str.h"
#include "gfx/font.h"
#include "kit/GRLabelTool.h"
#include "kit/chat_screen_parts.h"
#include "kit/create_active_factory.h"
#include "media/audio_session.h"
#include "sections/chat/Quillan.h"
#include "sections/chat/face_emoji_view.h"
#include "sections/chat/input_text_info.h"
#include "sections/chat/message_view_controller.h"
#include "service/net_word_img_down_load.h"
#include "service/voice/AudioUploadInfo.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"
#include "ui/label.h"
#include "ui/screen.h"
#include "ui/text_view.h"

namespace zorvan {

namespace {

using F = create_active_factory;

// Passes a design value through design_units. The growth and panel thresholds below use it, while
// the bar's controls in init_description are laid out in raw values.
float au(float value) {
    return design_units(value);
}

// Built once on first call and returned by reference, so every caller shares one colour. It is the
// record title's normal colour, set at creation and restored by change_btn_state_stop.
const gfx::Color& pink() {
    static const gfx::Color colour = gfx::Color::rgb255(254, 34, 84);
    return colour;
}

// Only the origin's y changes; x, width and height are kept.
void moveY(ui::View& view, float y) {
    const gfx::Rect f = view.frame();
    view.setFrame({f.x(), y, f.width(), f.height()});
}

}  // namespace

// Maps the action names handed to button targets onto member functions. Every name used in
// init_description (voice, face, keyboard, plus, send, the three record events and the blocked
// cover) is listed here. The table is static, so it is built once and shared by every instance.
const fnd::SelectorTable* message_view_controller::selectors() const {
    using V = message_view_controller;
    static const fnd::SelectorTable table =
        fnd::SelectorTable()
            .add("close_view", &V::close_view)
            .add("complain", &V::complain)
            .add("pressedVoiceButton", &V::pressedVoiceButton)
            .add("press_face", &V::press_face)
            .add("press_keyboard", &V::press_keyboard)
            .add("press_plus", &V::press_plus)
            .add("send_face_emoji_info", &V::send_face_emoji_info)
            .add("show_unable", &V::show_unable)
            .add("pressedRecStop", &V::pressedRecStop)
            .add("send_record", &V::send_record)
            .add("rec_over", &V::rec_over);
    return &table;
}

void message_view_controller::init_description() {
    auto root = view();
    // shared_from_this needs the controller to be owned by a shared_ptr already, so this runs only
    // after that ownership exists.
    auto me = shared_from_this();
    const float H = root->bounds().height();
    // Makes a bar button with normal and highlighted images that calls `action` on this controller
    // at touch-up.
    auto button = [&](gfx::Rect frame, const char* normal, const char* over, const char* action) {
        return F::
            create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
                frame, normal, over, me, action);
    };
    auto background = gfx::Image::named("message_text_bg.png");
    bar_ = F::create_imgview_with_frame_with_normal_img_with_highlight_img({0, 870, 640, 90},
                                                                           background, background);
    // The bar is created with a fixed y, then moved to sit on the bottom edge. With a view 960
    // high and a bar 90 high, y becomes 870.
    moveY(*bar_, H - bar_->frame().height());
    bar_->setUserInteractionEnabled(true);

    voice_ =
        button({0, 0, 84, 90}, "message_music.png", "message_music_over.png", "pressedVoiceButton");
    textView_ = F::create_sub_uitextview_with_frm({84, 15, 374, 60});
    textView_->setBackgroundColor(gfx::Color::clearColor());
    textView_->setFont(gfx::Font::systemFont(19));
    textView_->setReturnKeyType(ui::ReturnKeyType::Send);
    // The field's font and size are set before this centring step.
    chat_parts::centreOneLine(*textView_);
    textView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                   ui::AutoresizingMask::FlexibleHeight);
    // Typing and the return key come back through textViewDidChange and
    // textView_shouldChangeTextInRange_replacementText.
    textView_->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(me));
    // textBg_ takes the field's frame. layoutBar later resizes both together, and the send-to-back
    // call keeps it drawn behind the field.
    textBg_ = fnd::make<ui::ImageView>(textView_->frame());
    textBg_->setImage(gfx::Image::named("message_text.png"));
    face_ = button({458, 0, 90, 90}, "message_face.png", "message_face_over.png", "press_face");
    // keyboard_ shares face_'s frame, and send_ shares plus_'s frame. Only one of each pair is
    // meant to show: press_face reveals keyboard_ and send_, while the keyboard-show and lowering
    // steps hide them again.
    keyboard_ = button({458, 0, 90, 90}, "message_keyboard_new.png",
                       "message_keyboard_new_over.png", "press_keyboard");
    keyboard_->setHidden(true);
    plus_ = button({536, 0, 92, 90}, "message_plus.png", "message_plus_over.png", "press_plus");
    send_ = button({536, 0, 92, 90}, "message_send.png", "message_send_over.png",
                   "send_face_emoji_info");
    send_->setHidden(true);
    // The record button covers exactly the text field's area. pressedVoiceButton swaps which of
    // the two is visible.
    record_ = F::create_sub_button_with_frame({84, 15, 374, 60});
    record_->setBackgroundImage_forState(gfx::Image::named("message_voice_bg.png"),
                                         ui::ControlState::Normal);
    record_->setBackgroundImage_forState(gfx::Image::named("message_voice_bg_over.png"),
                                         ui::ControlState::Highlighted);
    record_->setTitle_forState(kRecordTitle, ui::ControlState::Normal);
    record_->setTitleColor_forState(pink(), ui::ControlState::Normal);
    // Targets are held as a weak_ptr, so the buttons do not own the controller.
    std::weak_ptr<fnd::Object> target = me;
    // A press asks for permission or starts recording, a release inside sends, and dragging out or
    // a cancel drops the take.
    record_->addTarget(target, "pressedRecStop", ui::ControlEvent::TouchDown);
    record_->addTarget(target, "send_record", ui::ControlEvent::TouchUpInside);
    record_->addTarget(target, "rec_over",
                       ui::ControlEvent::TouchDragExit | ui::ControlEvent::TouchCancel);
    record_->setHidden(true);
    // All eight controls go into the bar, and layoutBar later recentres every bar subview
    // vertically as the bar grows.
    for (const std::shared_ptr<ui::View>& control : std::vector<std::shared_ptr<ui::View>>{
             voice_, textView_, textBg_, face_, keyboard_, plus_, send_, record_})
        bar_->addSubview(control);
    bar_->sendSubviewToBack(textBg_.get());
    root->addSubview(bar_);

    tooltip_ = F::create_sub_imgview_with_frame({0, 0, 380, 366});
    tooltip_->setCenter(root->bounds().center());
    tooltip_->setHidden(true);
    root->addSubview(tooltip_);
    // Five level images, reached by index 0 to 4. That is the same range
    // audioRecordAndUploadServiceChangePeakPower clamps to.
    for (int i = 1; i <= 5; ++i)
        soundLevels_.push_back(
            gfx::Image::named(fnd::format("chatpage_record_sound_bg_0%d.png", i)));

    // The cover copies the bar's frame as it stands now, at the bottom in its starting height. It
    // stays hidden until unable_action decides the partner is blocked.
    unable_ = fnd::make<ui::Button>(bar_->frame());
    unable_->setBackgroundColor(gfx::Color::white(0, 0.6f));
    unable_->addTarget(target, "show_unable", ui::ControlEvent::TouchUpInside);
    unable_->setHidden(true);
    root->addSubview(unable_);
    // A block list already saved in the sandbox is applied at once. If the file is missing or
    // cannot be unarchived, the cover simply stays hidden.
    if (auto list = fnd::plist::unarchive(
            fnd::Sandbox::documentsPath(net_word_img_down_load::kBlackListFile)))
        unable_action(*list);

    input_ = fnd::make<input_text_info>();
    // The rest of this file changes the text through input_->setStockName and relies on this weak
    // binding to reach layoutBar.
    input_->onChange =
        fnd::bindWeak(weakSelf<message_view_controller>(), &message_view_controller::layoutBar);
}

// --- Growth -----------------------------------------------------------------------------------

// Between the header (and the awaiting-confirmation band) and the bar with `under` below it.
gfx::Rect message_view_controller::tableFrame(float under) {
    // Worked example: with au(88) at 88, status height 40, no band, a view 960 high, a bar 90 high
    // and under 0, top is 128 and the height is 960 - 128 - 90 = 742.
    const float top = au(88) + statusHeightTop_ + bannerBand_;
    return {0, top, ui::Screen::main().bounds().width(),
            view()->bounds().height() - top - bar_->frame().height() - under};
}

void message_view_controller::fitTable(float under) {
    // Does nothing until both the table and the bar exist.
    if (!table_ || !bar_) return;
    table_->setFrame(tableFrame(under));
}

// While the awaiting-confirmation tag shows, the table starts below it, so no message (a time
// label, a head, a bubble) ever lies under the tag.
void message_view_controller::fitTableUnderBanner() {
    if (!table_) return;
    const float home = au(88) + statusHeightTop_;
    // The band is how far the tip's bottom reaches below the table's normal top. It is never
    // negative, and it is zero when there is no tip.
    const float band = confirmTip_ ? std::max(0.0f, confirmTip_->frame().maxY() - home) : 0;
    // An unchanged band leaves the table alone.
    if (band == bannerBand_) return;
    chat_parts::moveTableTop(*table_, home + band);
    // Stored so that every later tableFrame includes the band in its top.
    bannerBand_ = band;
}

void message_view_controller::layoutBar(const std::string& text) {
    // Measures the text wrapped at au(362) wide in the field's font, with no line limit and a
    // height of 10000 that does not bind.
    const float h =
        GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
            {au(362), 10000}, text, gfx::Font::systemFont(19), 0, gfx::TextAlignment::Left)
            .height;
    // The field is at least au(60) high. In voice mode the hidden field stays at au(60) whatever
    // the text, and the next line caps the height at a raw 110.
    float t = (h < au(60) || textView_->isHidden()) ? au(60) : h;
    t = std::min(t, 110.0f);
    // `c` is the measured height, or au(49) for one short line. It is used only for the scroll
    // offset below.
    const float c = h < au(60) ? au(49) : h;
    const gfx::Rect f = bar_->frame();
    const float height = t + au(30);
    // The bottom edge stays fixed and the bar grows upward. A measured 80 gives t 80 and a bar 110
    // high, starting 110 above the old bottom.
    bar_->setFrame({f.x(), f.maxY() - height, f.width(), height});
    for (const auto& sub : bar_->subviews())
        sub->setCenter({sub->center().x, height - au(45)});
    const gfx::Rect field = textView_->frame();
    textView_->setFrame({field.x(), au(15), au(374), t});
    textBg_->setFrame(textView_->frame());
    if (table_) {
        // The table is refitted and scrolled only when its height is off by more than a point.
        // Keystrokes that do not change the bar's height leave the scroll position alone.
        if (std::abs(table_->frame().height() - tableFrame(keyBoardHeight_).height()) > 1) {
            fitTable(keyBoardHeight_);
            scrollToEnd();
        }
    }
    // Emoji picks and deletions change only input_, so the text is pushed into the view here.
    // Typing clears inEmoji_ because the view already holds what was typed.
    if (inEmoji_) textView_->setText(text);
    // The offset is c - t + au(11). For short text that is 49 - 60 + 11 = 0. For a measured 200 it
    // is 200 - 110 + 11 = 101, which scrolls to the last lines of the capped field.
    textView_->setContentOffset_animated({0, c - t + au(11)}, true);
}

void message_view_controller::setTextHidden(bool hidden) {
    textView_->setHidden(hidden);
    textBg_->setHidden(hidden);
    // The field's height depends on whether it shows.
    input_->setStockName(input_->stockName());
}

void message_view_controller::textViewDidChange(ui::TextView& view) {
    // Cleared so layoutBar does not write the typed text back into the view it came from.
    inEmoji_ = false;
    input_->setStockName(view.text());
}

std::optional<bool> message_view_controller::textView_shouldChangeTextInRange_replacementText(
    ui::TextView& view, ui::TextRange, const std::string& replacement) {
    // Every replacement other than a lone newline is allowed. The return key, labelled Send, sends
    // when the field has text and never inserts the newline, even on an empty field.
    if (replacement != "\n") return true;
    if (!view.text().empty()) send_message();
    return false;
}

void message_view_controller::send_face_emoji_info() {
    // The same as the return key: an empty field sends nothing.
    if (!textView_->text().empty()) send_message();
}

void message_view_controller::select_face_emoji_with_key(const std::string& emoji) {
    // Emoji are appended at the end of the text, wherever the cursor is.
    input_->setStockName(input_->stockName() + emoji);
}

// Deletes from the end in UTF-16 units. When the last two units match an entry of `faces` they go
// together; otherwise one unit goes. With "hi" plus a two-unit face, the length is 4 and "hi" is
// kept. An empty field is left as is.
void message_view_controller::delete_face_emoji(const std::vector<std::string>& faces) {
    const std::string text = textView_->text();
    const std::size_t length = fnd::str::length16(text);
    if (length >= 2 && std::find(faces.begin(), faces.end(),
                                 fnd::str::substring16(text, length - 2, 2)) != faces.end()) {
        input_->setStockName(fnd::str::substring16(text, 0, length - 2));
    } else if (length > 0) {
        input_->setStockName(fnd::str::substring16(text, 0, length - 1));
    }
}

// --- Keyboards and panels ---------------------------------------------------------------------

void message_view_controller::observeKeyboard(bool on) {
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Both observers are removed first, so turning observation on twice does not register twice.
    center.removeObserver(this, ui::kKeyboardWillShowNotification);
    center.removeObserver(this, ui::kKeyboardWillHideNotification);
    if (!on) return;
    auto me = self<message_view_controller>();
    center.observe(me, ui::kKeyboardWillShowNotification,
                   &message_view_controller::keyBoardWillShow);
    center.observe(me, ui::kKeyboardWillHideNotification,
                   &message_view_controller::keyBoardWillHiden);
}

void message_view_controller::keyBoardWillShow(const fnd::Notification& notification) {
    const float h = ui::Keyboard::rectFromUserInfo(notification.userInfo).height();
    // A show whose height matches the current one within a point changes nothing.
    if (std::abs(h - keyBoardHeight_) < 1) return;
    keyBoardHeight_ = h;
    const float barHeight = bar_->frame().height();
    // Puts the bar directly above the keyboard, at full screen width.
    bar_->setFrame({0, view()->bounds().height() - barHeight - h,
                    ui::Screen::main().bounds().width(), barHeight});
    fitTable(h);
    scrollToEnd();
    keyboard_->setHidden(true);
    send_->setHidden(true);
    dropDown_->setHidden(false);
}

void message_view_controller::keyBoardWillHiden() {
    // Reset to zero so the next show passes the one-point check at any height.
    keyBoardHeight_ = 0;
    const float barHeight = bar_->frame().height();
    bar_->setFrame(
        {0, view()->bounds().height() - barHeight, ui::Screen::main().bounds().width(), barHeight});
    fitTable(0);
    dropDownKeyBoard();
}

void message_view_controller::press_keyboard() {
    textView_->becomeFirstResponder();
    // The cursor goes to the end, counted in UTF-16 units like the view's ranges.
    textView_->setSelectedRange({fnd::str::length16(textView_->text()), 0});
}

void message_view_controller::raiseOver(const std::shared_ptr<ui::View>& panel) {
    auto weak = weakSelf<message_view_controller>();
    // The raise animates over 0.2 s and scrolls to the end when it completes. Both steps are bound
    // weakly and skip a controller that is gone.
    ui::View::animate(0.2, fnd::bindWeak(weak, &message_view_controller::raiseBarOn, panel),
                      fnd::bindWeak(weak, &message_view_controller::scrollToEnd));
}

void message_view_controller::raiseBarOn(const std::shared_ptr<ui::View>& panel) {
    // The panel sits on the view's bottom, the bar sits on the panel, and the table loses the
    // panel's height.
    moveY(*panel, view()->bounds().height() - panel->frame().height());
    moveY(*bar_, panel->frame().y() - bar_->frame().height());
    fitTable(panel->frame().height());
}

void message_view_controller::press_face() {
    // Leaves voice mode: the record button is hidden, the voice icon is reset and the button is
    // unselected. The next voice press therefore enters voice mode again.
    inEmoji_ = true;
    record_->setHidden(true);
    voice_->setImage_forState(gfx::Image::named("message_music.png"), ui::ControlState::Normal);
    voice_->setImage_forState(gfx::Image::named("message_music_over.png"),
                              ui::ControlState::Highlighted);
    voice_->setSelected(false);
    textView_->resignFirstResponder();
    keyboard_->setHidden(false);
    send_->setHidden(false);
    setTextHidden(false);
    // The plus panel, if made, is moved to y au(1400) before the emoji keyboard comes up.
    if (plusPanel_) moveY(*plusPanel_, au(1400));
    auto root = view();
    if (!emoji_) {
        // Made once, starting at the view's bottom edge. Later presses reuse it.
        emoji_ = face_emoji_view::initWithFrame(
            {0, root->bounds().height(), root->bounds().width(), au(352)});
        emoji_->delegate = std::dynamic_pointer_cast<face_emoji_delegate>(shared_from_this());
        root->addSubview(emoji_);
    }
    raiseOver(emoji_);
    dropDown_->setHidden(false);
}

void message_view_controller::press_plus() {
    textView_->resignFirstResponder();
    auto root = view();
    // The emoji keyboard goes back to the bottom edge, so only the plus panel rises.
    if (emoji_) moveY(*emoji_, root->bounds().height());
    if (!plusPanel_) {
        plusPanel_ = makePicturePanel();
        root->addSubview(plusPanel_);
    } else {
        plusPanel_->setHidden(false);
    }
    // Only a panel out of sight comes up.
    if (plusPanel_->frame().y() > au(920)) raiseOver(plusPanel_);
    dropDown_->setHidden(false);
}

void message_view_controller::pressedVoiceButton() {
    dropDownKeyBoard();
    // Selected means voice mode is on now. On a first press it is unselected, so the record button
    // shows, the keyboard icon appears, and the field hides and shrinks to au(60) through
    // setTextHidden.
    const bool toText = voice_->isSelected();
    record_->setHidden(toText);
    voice_->setImage_forState(
        gfx::Image::named(toText ? "message_music.png" : "message_keyboard.png"),
        ui::ControlState::Normal);
    voice_->setImage_forState(
        gfx::Image::named(toText ? "message_music_over.png" : "message_keyboard_over.png"),
        ui::ControlState::Highlighted);
    voice_->setSelected(!toText);
    setTextHidden(!toText);
}

void message_view_controller::dropDownKeyBoard() {
    dropDown_->setHidden(true);
    // The text view gives up the keyboard; then the bar and panels lower over 0.2 s.
    textView_->resignFirstResponder();
    ui::View::animate(0.2, fnd::bindWeak(weakSelf<message_view_controller>(),
                                         &message_view_controller::lowerBarAndPanels));
}

void message_view_controller::lowerBarAndPanels() {
    const float H = view()->bounds().height();
    fitTable(0);
    // The bar and the plus panel move only if they are above the au(920) line. The emoji keyboard
    // always moves to au(1400).
    if (bar_->frame().maxY() < au(920)) moveY(*bar_, H - bar_->frame().height());
    if (plusPanel_ && plusPanel_->frame().y() < au(920)) moveY(*plusPanel_, au(1400));
    if (emoji_) moveY(*emoji_, au(1400));
    keyboard_->setHidden(true);
    send_->setHidden(true);
}

// --- Recording --------------------------------------------------------------------------------

void message_view_controller::pressedRecStop() {
    // The flag marks the permission question as open; permissionQuestionOpen reports it.
    canSendRecord_ = true;
    releasedWhileAsking_ = false;
    // Below major version 7 there is no question: recording starts at once and the flag is
    // cleared.
    if (ui::Screen::main().systemMajorVersion() < 7) {
        startRecord();
        canSendRecord_ = false;
        return;
    }
    // Each press gets a new number, so only the answer to the latest press is acted on.
    const std::uint64_t press = ++pressGeneration_;
    auto weak = weakSelf<message_view_controller>();
    media::AudioSession::requestRecordPermission([weak, press](bool granted) {
        // Any thread: the screen handles the answer on the main thread.
        fnd::dispatch::async_main(
            fnd::bindWeak(weak, &message_view_controller::permissionAnswered, press, granted));
    });
}

void message_view_controller::permissionAnswered(std::uint64_t press, bool granted) {
    // A later press asked again; its own answer decides.
    if (pressGeneration_ == press) answerPermission(granted);
}

void message_view_controller::answerPermission(bool granted) {
    // Read before both flags are cleared, so the next press starts clean.
    const bool released = releasedWhileAsking_;
    canSendRecord_ = false;
    releasedWhileAsking_ = false;
    if (!granted) {
        F::showAlterWithTitle(kNoMicrophoneNotice);
        return;
    }
    using Service = AudioRecordAndUploadServiceOgg;
    const auto flag = fnd::Keychain::get(Service::kPermissionService, Service::kPermissionAccount);
    // Only "1", "true" or "YES" count as remembered. Any other value, or no value, is overwritten
    // with "1", and this press does not record.
    if (!flag || !(*flag == "1" || *flag == "true" || *flag == "YES")) {
        // The first grant only remembers it; the next press records.
        fnd::Keychain::set(Service::kPermissionService, Service::kPermissionAccount, "1");
        return;
    }
    // A release that came before the answer already ended this press.
    if (!released) startRecord();
}

void message_view_controller::startRecord() {
    // A recorder already running makes a second start do nothing.
    if (recorder_) return;
    auto info = AudioRecordAndUploadServiceOgg::get_audio_upload_info_by_send(sendId_, recId_,
                                                                              kMinRecordSeconds);
    recorder_ = AudioRecordAndUploadServiceOgg::create(info);
    recorder_->setDelegate(
        std::dynamic_pointer_cast<AudioRecordAndUploadServiceDelegate>(shared_from_this()));
    recorder_->start();
    tooltip_->setImage(gfx::Image::named("message_voice_tooltip.png"));
    tooltip_->setHidden(false);
    // The title turns white while recording; change_btn_state_stop restores the pink.
    record_->setTitleColor_forState(gfx::Color::whiteColor(), ui::ControlState::Normal);
}

void message_view_controller::audioRecordAndUploadServiceChangePeakPower(float power) {
    // Scales the power by 4.5, truncates it and clamps it to 0..4. A power of 0.5 gives 2, 1.0
    // gives 4, and negatives give 0. The image swap hops to the main thread.
    const int index = std::clamp(static_cast<int>(power * 4.5f), 0, 4);
    onMain([index](message_view_controller& me) {
        if (me.tooltip_ && index < static_cast<int>(me.soundLevels_.size()))
            me.tooltip_->setImage(me.soundLevels_[static_cast<std::size_t>(index)]);
    });
}

void message_view_controller::change_btn_state_stop() {
    tooltip_->setHidden(true);
    record_->setTitle_forState(kRecordTitle, ui::ControlState::Normal);
    record_->setTitleColor_forState(pink(), ui::ControlState::Normal);
}

void message_view_controller::send_record() {
    change_btn_state_stop();
    if (canSendRecord_) {
        // Acted on when the answer comes: it then starts nothing.
        releasedWhileAsking_ = true;
        return;
    }
    if (!recorder_) return;
    // A recorder with no path yet is cancelled, and the too-short notice is shown.
    if (recorder_->recordPath().empty()) {
        // Released before anything was written: too short to keep.
        dropRecording(true);
        F::showAlterWithTitle(kTooShortNotice);
        return;
    }
    // The recorder is stopped before the send runs.
    recorder_->stop();
    send_message();
}

void message_view_controller::rec_over() {
    change_btn_state_stop();
    // During the question, the release is recorded so the pending answer starts nothing; any
    // running take is cancelled.
    if (canSendRecord_) releasedWhileAsking_ = true;
    dropRecording(true);
}

void message_view_controller::dropRecording(bool cancel) {
    // The recorder is taken out first, so recorder_ is already empty while the old one is
    // cancelled and its delegate is detached.
    auto recording = std::move(recorder_);
    recorder_.reset();
    if (!recording) return;
    if (cancel) recording->recordCancel();
    recording->setDelegate({});
}

// --- Pictures ---------------------------------------------------------------------------------

void message_view_controller::pick_image_view_send_with_img(gfx::ImagePtr) {
    // The argument is not read here. The send runs first, then the picker is dismissed and the
    // panels are lowered.
    send_message();
    dismissViewControllerAnimated_completion(true);
    dropDownKeyBoard();
}

void message_view_controller::pick_image_view_did_cancel() {
    // The held picture is dropped before the picking base handles the cancel.
    img_.reset();
    chat_picture_picking::pick_image_view_did_cancel();
}

}  // namespace zorvan
