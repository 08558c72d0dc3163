#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/view.h"

namespace ui {
class Button;
}

namespace zorvan {

// Hears the report sheet's choice; a delegate that does not override it does not answer.
class message_action_sheet_delegate {
  public:
    virtual ~message_action_sheet_delegate() = default;
    virtual void message_action_sheet_did_select_idx_cancal(int /*index*/, bool /*cancel*/) {}
};

// A bottom sheet with "举报" and "取消". Made out of sight one screen height below its resting
// frame; start_action slides it in (0.2 s) and then dims what lies behind its buttons. A
// released button tells the delegate first, then the sheet undims, slides out and removes
// itself from its superview. Used once. Main thread only.
class message_action_sheet : public ui::View {
  public:
    static std::shared_ptr<message_action_sheet> init_with_frame_delegate(
        const gfx::Rect& frame, std::weak_ptr<message_action_sheet_delegate> delegate);
    ~message_action_sheet() override;

    void start_action();
    void action_sheet_idx(ui::Button& button);
    void btn_down(ui::Button& button);
    void btn_out(ui::Button& button);

    std::weak_ptr<message_action_sheet_delegate> action_delegate() const { return delegate_; }
    void setAction_delegate(std::weak_ptr<message_action_sheet_delegate> d) {
        delegate_ = std::move(d);
    }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::View>& alphaView() const { return alphaView_; }

  private:
    void init_view();

    std::vector<std::string> actions_;
    std::weak_ptr<message_action_sheet_delegate> delegate_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
    float oriX_ = 0;
    float oriY_ = 0;
    std::shared_ptr<ui::View> alphaView_;
};

}  // namespace zorvan
