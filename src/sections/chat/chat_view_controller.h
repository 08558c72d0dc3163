#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sections/chat/chat_picture_picking.h"
#include "service/voice/pcmTOmp3.h"
#include "ui/text_view.h"
#include "ui/view_controller.h"

namespace fnd {
struct Notification;
}
namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace zorvan {

// Takes what the older input screen hands on; it sends nothing itself.
class chet_select_info_delegate {
  public:
    virtual ~chet_select_info_delegate() = default;
    virtual void select_txt_info(const std::string& /*text*/) {}
    virtual void select_img_info(const gfx::ImagePtr& /*image*/) {}
    virtual void select_mp3_info(const std::string& /*path*/) {}
};

// An older screen that carries a bottom input bar: text handed on with the return key, voice
// recorded as MP3 while a key is held, and a picture from the photo library or the camera
// after a preview. Main thread, except pcm_record_finish (any thread).
class chat_view_controller : public ui::ViewController,
                             public ui::TextViewDelegate,
                             public pcmTomp3Delegate,
                             public chat_picture_picking {
  public:
    static constexpr const char* kRecordTitle = "按住 說話";
    static constexpr double kStopDelay = 0.5;

    chat_view_controller() : chat_picture_picking({}) {}
    ~chat_view_controller() override;
    void init();

    std::weak_ptr<chet_select_info_delegate> select_delegate;

    void voice_btn_fun();
    void voice_fun();
    void record_start();
    void record_stop();
    void record_over();
    // The finished voice file; any thread.
    void pcm_record_finish(const std::string& path);
    void plus();
    void drop_down();

    std::optional<bool> textView_shouldChangeTextInRange_replacementText(
        ui::TextView& view, ui::TextRange range, const std::string& replacement) override;
    void change_btn_state_stop() override;
    void change_btn_state_recoder() override {}
    void show_sound_db_with_power(int) override {}
    void pick_image_view_send_with_img(gfx::ImagePtr image) override;
    const fnd::SelectorTable* selectors() const override;

    const std::shared_ptr<ui::View>& toolView() const { return tool_; }
    const std::shared_ptr<ui::TextView>& textView() const { return text_; }
    const std::shared_ptr<ui::Button>& voiceButton() const { return voice_; }
    const std::shared_ptr<ui::Button>& keyButton() const { return key_; }
    const std::shared_ptr<ui::Button>& voiceFunButton() const { return voiceFun_; }
    const std::shared_ptr<ui::Button>& dragDownButton() const { return dragDown_; }
    const std::shared_ptr<ui::ImageView>& subFunView() const { return panel_; }
    const std::shared_ptr<pcmTOmp3>& mp3Handle() const { return mp3_; }
    float keyboardHeight() const { return keyBoardHeight_; }

  protected:
    ui::ViewController& pickingScreen() override { return *this; }

  private:
    void init_view();
    void lowerBarAndPanel();
    void keyBoardWillShow(const fnd::Notification& notification);
    void keyBoardWillHiden();
    // Stops the running recording kStopDelay later, once however often it is asked; whether a
    // recording runs.
    bool scheduleStop();
    void stopDone();

    std::shared_ptr<ui::View> tool_;
    std::shared_ptr<ui::Button> plus_, voice_, voiceFun_, dragDown_, key_;
    std::shared_ptr<ui::TextView> text_;
    std::shared_ptr<ui::ImageView> voiceTooltip_;  // never built here
    std::shared_ptr<ui::ImageView> panel_;
    std::shared_ptr<pcmTOmp3> mp3_;
    float keyBoardHeight_ = 0;
    bool stopPending_ = false;
};

}  // namespace zorvan
