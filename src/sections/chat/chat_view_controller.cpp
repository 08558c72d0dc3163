/*
 * Builds a bottom input bar and runs its three kinds of input: text, voice and pictures. Key
 * presses reach their handlers by name through the selector table, and keyboard notices move the
 * bar above the keyboard. A full-screen clear button, dragDown_, catches a tap outside to drop the
 * keyboard and the plus panel. Recording uses one pcmTOmp3 whose single recordOrStop call toggles:
 * a press starts it, and a release or a drag out schedules one delayed stop. The recorder's finish
 * callback hands the file to select_delegate, which also gets sent text and picked pictures.
 */
#include "sections/chat/chat_view_controller.h"

#include <cmath>

#include "fnd/dispatch.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/selector_table.h"
#include "gfx/font.h"
#include "kit/create_active_factory.h"
#include "kit/general_fun.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

using F = create_active_factory;

const gfx::Color& inputPink() {
    static const gfx::Color colour = gfx::Color::rgb255(254, 34, 84);
    return colour;
}

// Scales a length from the 640-wide layout to screen points, so on a 320-wide screen 850 becomes
// 425.
float widthRate(float value) {
    return value * ui::Screen::main().bounds().width() / 640;
}

// Keeps x and size and moves only the top edge.
void shiftY(ui::View& view, float y) {
    const gfx::Rect f = view.frame();
    view.setFrame({f.x(), y, f.width(), f.height()});
}

}  // namespace

chat_view_controller::~chat_view_controller() {
    // The recorder's delegate is cleared because a pending delayed stop holds the recorder and can
    // outlive the screen.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (mp3_) mp3_->setDelegate({});
}

// Runs after construction, once the screen is owned by a shared_ptr, because init_view and the
// observers take shared_from_this.
void chat_view_controller::init() {
    view()->setBackgroundColor(gfx::Color::clearColor());
    mp3_.reset();
    // Zero lets the first keyboard notice through keyBoardWillShow's same-height check.
    keyBoardHeight_ = 0;
    init_view();
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto me = self<chat_view_controller>();
    center.observe(me, ui::kKeyboardWillShowNotification, &chat_view_controller::keyBoardWillShow);
    center.observe(me, ui::kKeyboardWillHideNotification, &chat_view_controller::keyBoardWillHiden);
}

const fnd::SelectorTable* chat_view_controller::selectors() const {
    using V = chat_view_controller;
    // Maps the action strings given to addTarget in init_view and the plus key to their methods.
    static const fnd::SelectorTable table = fnd::SelectorTable()
                                                .add("plus", &V::plus)
                                                .add("voice_btn_fun", &V::voice_btn_fun)
                                                .add("voice_fun", &V::voice_fun)
                                                .add("record_over", &V::record_over)
                                                .add("record_start", &V::record_start)
                                                .add("record_stop", &V::record_stop)
                                                .add("drop_down", &V::drop_down);
    return &table;
}

void chat_view_controller::init_view() {
    auto root = view();
    auto me = shared_from_this();
    auto key = [&](gfx::Rect frame, const char* normal, const char* over, const char* action) {
        return F::
            create_sub_button_with_frame_with_normal_img_str_with_highlight_img_str_with_target_with_touchup_sel(
                frame, normal, over, me, action);
    };
    // The bar takes the bottom 90 of a 960-high layout, 870 to 960.
    tool_ = F::create_view_with_frame({0, 870, 640, 90});
    if (auto tile = gfx::Image::named("message_text_bg.png"))
        tool_->setBackgroundColor(gfx::Color::pattern(tile));
    tool_->setUserInteractionEnabled(true);
    plus_ = key({556, 0, 84, 90}, "message_plus.png", "message_plus_over.png", "plus");
    voice_ = key({0, 0, 84, 90}, "message_music.png", "message_music_over.png", "voice_btn_fun");
    text_ = F::create_sub_uitextview_with_frm({84, 15, 472, 60});
    text_->setBackgroundColor(gfx::Color::clearColor());
    text_->setFont(gfx::Font::boldSystemFont(15));
    text_->setReturnKeyType(ui::ReturnKeyType::Send);
    text_->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(me));
    // A framed field picture covers the text view's rectangle; it is sent to the back at the end
    // so it lies behind the text view.
    auto frame = fnd::make<ui::ImageView>(text_->frame());
    if (auto field = gfx::Image::named("message_text.png"))
        frame->setImage(field->stretchable(7, 0));
    // key_ shares voice_'s place and voiceFun_ shares text_'s; voice_btn_fun and voice_fun show
    // one of each pair.
    key_ = key({0, 0, 84, 90}, "message_keyboard.png", "message_keyboard_over.png", "voice_fun");
    voiceFun_ = F::create_sub_button_with_frame({84, 15, 472, 60});
    for (auto [name, state] :
         {std::pair{"message_voice_bg.png", ui::ControlState::Normal},
          std::pair{"message_voice_bg_over.png", ui::ControlState::Highlighted}})
        if (auto bg = gfx::Image::named(name))
            voiceFun_->setBackgroundImage_forState(bg->stretchable(6, 0), state);
    voiceFun_->setTitle_forState(kRecordTitle, ui::ControlState::Normal);
    voiceFun_->setTitleColor_forState(inputPink(), ui::ControlState::Normal);
    std::weak_ptr<fnd::Object> target = me;
    // A press starts recording, a release inside ends it and hands it on, and a drag outside drops
    // it.
    voiceFun_->addTarget(target, "record_over", ui::ControlEvent::TouchUpInside);
    voiceFun_->addTarget(target, "record_start", ui::ControlEvent::TouchDown);
    voiceFun_->addTarget(target, "record_stop", ui::ControlEvent::TouchDragOutside);
    for (const std::shared_ptr<ui::View>& v :
         std::vector<std::shared_ptr<ui::View>>{plus_, voice_, text_, frame, key_, voiceFun_})
        tool_->addSubview(v);
    tool_->sendSubviewToBack(frame.get());
    root->addSubview(tool_);

    // It spans the whole view and is added after the bar, so when shown it lies above the bar.
    dragDown_ = fnd::make<ui::Button>(root->frame());
    dragDown_->setBackgroundColor(gfx::Color::clearColor());
    dragDown_->setHidden(true);
    dragDown_->addTarget(target, "drop_down", ui::ControlEvent::TouchDown);
    root->addSubview(dragDown_);
    // The screen opens in text mode.
    voice_fun();
}

void chat_view_controller::voice_btn_fun() {
    voice_->setHidden(true);
    text_->setHidden(true);
    voiceFun_->setHidden(false);
    key_->setHidden(false);
}

void chat_view_controller::voice_fun() {
    voice_->setHidden(false);
    text_->setHidden(false);
    voiceFun_->setHidden(true);
    key_->setHidden(true);
}

std::optional<bool> chat_view_controller::textView_shouldChangeTextInRange_replacementText(
    ui::TextView& view, ui::TextRange, const std::string& replacement) {
    // Only a lone newline, the return key, is intercepted; a paste holding newlines among other
    // text passes through.
    if (replacement != "\n") return true;
    view.resignFirstResponder();
    const std::string text = view.text();
    if (!text.empty())
        if (auto d = select_delegate.lock()) d->select_txt_info(text);
    view.setText("");
    // false keeps the newline out; the field is cleared even when nothing was handed on.
    return false;
}

// --- Recording --------------------------------------------------------------------------------

void chat_view_controller::record_start() {
    if (voiceTooltip_) voiceTooltip_->setHidden(false);
    voiceFun_->setTitleColor_forState(gfx::Color::whiteColor(), ui::ControlState::Normal);
    // The recorder is built on the first press and reused afterwards.
    if (!mp3_) {
        mp3_ = fnd::make<pcmTOmp3>();
        mp3_->setDelegate(std::dynamic_pointer_cast<pcmTomp3Delegate>(shared_from_this()));
    }
    // A press while the last recording still waits for its stop leaves it to that stop: the
    // recorder's one call toggles, so starting here would stop it and the stop would start one.
    if (!mp3_->isRecording()) mp3_->recordOrStop();
}

void chat_view_controller::record_over() {
    if (voiceTooltip_) voiceTooltip_->setHidden(true);
    // The overlay below is raised only when a recording is running.
    const bool recording = scheduleStop();
    voiceFun_->setTitle_forState(kRecordTitle, ui::ControlState::Normal);
    voiceFun_->setTitleColor_forState(inputPink(), ui::ControlState::Normal);
    // The overlay comes down when the recording's conversion ends; without a recording (the
    // recorder could not start) nothing would take it down.
    if (recording) general_fun::showProgressView_in_view(view());
}

void chat_view_controller::record_stop() {
    if (mp3_ && !mp3_->mp3path().empty()) {
        scheduleStop();
        // The cleared path makes change_btn_state_stop hand on an empty path, so pcm_record_finish
        // drops the recording.
        mp3_->set_mp3path("");
    }
    if (voiceTooltip_) voiceTooltip_->setHidden(true);
    voiceFun_->setTitleColor_forState(inputPink(), ui::ControlState::Normal);
}

bool chat_view_controller::scheduleStop() {
    if (!mp3_ || !mp3_->isRecording()) return false;
    // A release followed quickly by a drag out asks twice, but within kStopDelay only the first
    // call dispatches.
    if (stopPending_) return true;
    stopPending_ = true;
    // The delayed call only ever stops: by then the recording may have ended by itself. It
    // stops the recorder even when the screen has gone.
    fnd::dispatch::after(
        kStopDelay, [recorder = mp3_, stopped = fnd::bindWeak(weakSelf<chat_view_controller>(),
                                                              &chat_view_controller::stopDone)] {
            // stopped clears stopPending_ through a weak binding before the recorder is checked.
            stopped();
            // Checked again because the recording may have ended during the delay, and a toggle
            // would then start a new one.
            if (recorder->isRecording()) recorder->recordOrStop();
        });
    return true;
}

void chat_view_controller::stopDone() {
    stopPending_ = false;
}

void chat_view_controller::change_btn_state_stop() {
    // The recorder's end: its file (none when the recording was dropped) goes on.
    pcm_record_finish(mp3_ ? mp3_->mp3path() : std::string());
}

void chat_view_controller::pcm_record_finish(const std::string& path) {
    // The overlay is dismissed on the main queue because this may run on any thread. It is
    // dismissed for an empty path too.
    fnd::dispatch::async_main([] { general_fun::dismissProgressionAlter(); });
    if (path.empty()) return;
    // select_delegate is called on the caller's thread, not queued.
    if (auto d = select_delegate.lock()) d->select_mp3_info(path);
}

// --- Panel and keyboard -----------------------------------------------------------------------

void chat_view_controller::plus() {
    auto root = view();
    // The panel is built on the first press and kept; later presses only unhide it.
    if (!panel_) {
        panel_ = makePicturePanel();
        root->addSubview(panel_);
    } else {
        panel_->setHidden(false);
    }
    ui::View::animate(0.2, [tool = tool_, panel = panel_] {
        // Raising happens only while the bar is still at the bottom. For example, on a 640-wide
        // screen the bar at 870 to 960 rises by 430 to 440 to 530, and the panel rises from 960 to
        // 530. A second press finds a bottom of 530, below 850, and moves nothing.
        if (tool->frame().maxY() > widthRate(850)) {
            const float rise = widthRate(430);
            shiftY(*panel, panel->frame().y() - rise);
            shiftY(*tool, tool->frame().y() - rise);
        }
    });
    dragDown_->setHidden(false);
}

void chat_view_controller::drop_down() {
    dragDown_->setHidden(true);
    text_->resignFirstResponder();
    // The lowering is bound weakly, so the animation does not keep the screen alive.
    ui::View::animate(0.2, fnd::bindWeak(weakSelf<chat_view_controller>(),
                                         &chat_view_controller::lowerBarAndPanel));
}

void chat_view_controller::lowerBarAndPanel() {
    const float H = view()->bounds().height();
    // The bar is lowered only while raised above 950 and is set flush with the bottom. The panel
    // goes to H, just out of sight.
    if (tool_->frame().maxY() < widthRate(950)) shiftY(*tool_, H - tool_->frame().height());
    if (panel_ && panel_->frame().y() < widthRate(950)) shiftY(*panel_, H);
}

void chat_view_controller::keyBoardWillShow(const fnd::Notification& notification) {
    const float h = ui::Keyboard::rectFromUserInfo(notification.userInfo).height();
    // A change under one point is ignored, such as a repeated notice for the same height;
    // keyBoardWillHiden resets the height to 0 so the next show is handled.
    if (std::fabs(h - keyBoardHeight_) < 1) return;
    keyBoardHeight_ = h;
    const gfx::Rect screen = ui::Screen::main().bounds();
    const float barHeight = tool_->frame().height();
    // The bar is placed by the screen's bounds, just above the keyboard's height.
    tool_->setFrame({0, screen.height() - barHeight - h, screen.width(), barHeight});
    dragDown_->setHidden(false);
}

void chat_view_controller::keyBoardWillHiden() {
    keyBoardHeight_ = 0;
    const gfx::Rect screen = ui::Screen::main().bounds();
    const float barHeight = tool_->frame().height();
    tool_->setFrame({0, screen.height() - barHeight, screen.width(), barHeight});
    dragDown_->setHidden(true);
}

// --- Pictures ---------------------------------------------------------------------------------

void chat_view_controller::pick_image_view_send_with_img(gfx::ImagePtr image) {
    // The picture is handed on first; then the picker is dismissed and drop_down lowers the bar
    // and panel.
    if (auto d = select_delegate.lock()) d->select_img_info(image);
    dismissViewControllerAnimated_completion(true);
    drop_down();
}

}  // namespace zorvan
