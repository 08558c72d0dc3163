#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sections/chat/emoji_view.h"
#include "sections/chat/input_text_info.h"
#include "sections/chat/plus_img_view.h"
#include "ui/image_view.h"
#include "ui/text_view.h"

namespace fnd {
struct Notification;
}

namespace ui {
class Button;
}

namespace zorvan {

// What the chat input bar hands to the chat screen; it sends nothing itself.
class message_input_tool_delegate {
  public:
    virtual ~message_input_tool_delegate() = default;
    virtual void tool_record_start() {}
    virtual void tool_record_over() {}
    virtual void tool_record_cancel() {}
    virtual void tool_send_text(const std::string& /*text*/) {}
    virtual void tool_pick_img() {}
    virtual void tool_pick_cam() {}
    // The bar's raise: 0 lowered, negative while raised.
    virtual void trans_height_show_with_height(float /*height*/) {}
    // How much taller than one line the text field is (0 or negative).
    virtual void tool_frame_size_change(float /*delta*/) {}
    virtual void tool_click_unable() {}
};

// The chat screen's input bar: a text field that grows with its text up to 110 points and
// sends on the return key, a switch to hold-to-talk voice, the emoji keyboard and the plus
// panel (both below the bar inside its own 600-unit height, brought into sight by raising
// the bar), and a dark layer that takes every touch while the partner is blocked. It raises
// itself over the system keyboard or its panels and tells its delegate how far. Main thread.
class message_input_tool_view : public ui::ImageView,
                                public ui::TextViewDelegate,
                                public plus_img_cam_delegate,
                                public face_emoji_delegate {
  public:
    static constexpr float kMaxFieldHeight = 110;

    message_input_tool_view();
    ~message_input_tool_view() override;
    static std::shared_ptr<message_input_tool_view> create(const gfx::Rect& frame, bool blocked);

    std::weak_ptr<message_input_tool_delegate> tool_delegate;

    void reset_btn_state();
    void set_unable_msg(bool blocked);

    // Button actions.
    void press_voice();
    void press_keyboard();
    void press_face();
    void press_right_keyboard();
    void press_plus();
    void press_send();
    void press_record();
    void send_record();
    void record_over();
    void show_unable();

    // face_emoji_delegate, plus_img_cam_delegate, ui::TextViewDelegate
    void select_face_emoji_with_key(const std::string& emoji) override;
    void delete_face_emoji(const std::vector<std::string>& allEmoji) override;
    void pick_img() override;
    void pick_cam() override;
    void textViewDidChange(ui::TextView& view) override;
    std::optional<bool> textView_shouldChangeTextInRange_replacementText(
        ui::TextView& view, ui::TextRange range, const std::string& replacement) override;

    const fnd::SelectorTable* selectors() const override;

    const std::shared_ptr<ui::TextView>& text_view() const { return textView_; }
    const std::shared_ptr<input_text_info>& input() const { return input_; }
    const std::shared_ptr<emoji_view>& face() const { return face_; }
    const std::shared_ptr<plus_img_view>& plus() const { return plus_; }
    const std::shared_ptr<ui::ImageView>& container() const { return subParent_; }
    const std::shared_ptr<ui::ImageView>& background() const { return toolBg_; }
    const std::shared_ptr<ui::Button>& unable_btn() const { return unable_; }
    // The buttons by slot: voice, left keyboard, face, right keyboard, plus, send, record.
    std::vector<std::shared_ptr<ui::Button>> buttons() const;
    float raise() const { return offH_; }

  protected:
    // Notes the page's height the unraised position belongs to.
    void didMoveToSuperview() override;

  private:
    void init_view(bool blocked);
    void grow(const std::string& text);
    void setFieldHidden(bool hidden);
    void moveTo(float raise);
    // The transform of the raise (animated by moveTo).
    void raiseBy(float raise);
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide();
    void textMode();

    std::shared_ptr<ui::Button> voice_, leftKeyboard_, face_btn_, rightKeyboard_, plus_btn_, send_,
        record_, unable_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::ImageView> inputTextBg_;
    std::shared_ptr<ui::ImageView> toolBg_;
    std::shared_ptr<ui::ImageView> subParent_;
    std::shared_ptr<emoji_view> face_;
    std::shared_ptr<plus_img_view> plus_;
    std::shared_ptr<input_text_info> input_;
    float inputTextHeight_ = 0;
    float inputTextSrcY_ = 0;
    float selfSrcY_ = 0;
    // The page's height when the bar was put on it (negative before): the bar keeps to the
    // page's bottom, so a page resized later moves the unraised position by the difference.
    float srcPageHeight_ = -1;
    float selfSrcH_ = 0;
    float srcCenterY_ = 0;
    float offH_ = 0;
    bool inEmoji_ = false;
};

}  // namespace zorvan
