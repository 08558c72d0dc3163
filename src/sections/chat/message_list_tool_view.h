#pragma once

#include <memory>

#include "ui/image_view.h"

namespace ui {
class Label;
}  // namespace ui

namespace zorvan {

// The strip over the top of the conversation list that says the chat connection is down.
// Hidden at first; it has no tap action.
class message_list_tool_view : public ui::ImageView {
  public:
    static constexpr const char* kText = "当前网络不可用,请检查网络设置。";

    // Placed under the 88-unit top bar, full width, 80 units high.
    static std::shared_ptr<message_list_tool_view> create();
    const std::shared_ptr<ui::Label>& textLabel() const { return label_; }

  private:
    void init_view();
    std::shared_ptr<ui::Label> label_;
};

}  // namespace zorvan
