/*
 * Declares the confirm banner and the delegate it calls when tapped. The delegate is held through
 * a weak_ptr, so the banner does not keep it alive.
 */
#pragma once

#include <memory>

#include "ui/view.h"

namespace ui {
class Label;
}

namespace zorvan {

class message_confirm_delegate {
  public:
    virtual ~message_confirm_delegate() = default;
    // The body is empty, so a delegate that ignores the tap need not override it.
    virtual void message_confirm() {}
};

// The chat screen's banner "您有n条待确认消息"; hidden while the partner has none.
class message_confirm_view : public ui::View {
  public:
    static std::shared_ptr<message_confirm_view> create(const gfx::Rect& frame);
    static std::string bannerText(int count);

    std::weak_ptr<message_confirm_delegate> conf_delegate;

    void set_unread_message(int count);
    void confirm();
    // Exposes the label so callers can read the text that set_unread_message wrote.
    std::shared_ptr<ui::Label> message_label() const { return label_; }

  private:
    void init_view();
    std::shared_ptr<ui::Label> label_;
};

}  // namespace zorvan
