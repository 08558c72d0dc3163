#pragma once

#include <memory>

#include "ui/image_view.h"

namespace ui {
class Button;
}  // namespace ui

namespace zorvan {

class GRMessageSwitchDelegate {
  public:
    virtual ~GRMessageSwitchDelegate() = default;
    // true: messages (left), false: friends (right).
    virtual void GRMessageSwitchLeft(bool) {}
};

// The two-way switch in the message section's top bar: messages on the left, friends on the
// right. A tap on either side, the chosen one included, tells the delegate again.
class GRMessageSwitch : public ui::ImageView {
  public:
    static constexpr int kLeftTag = 1001;
    static constexpr int kRightTag = 1002;

    static std::shared_ptr<GRMessageSwitch> create(const gfx::Rect& frame);

    void switch_left();
    void switch_right();

    void setSwitchDelegate(std::weak_ptr<GRMessageSwitchDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ui::Button>& leftButton() const { return left_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return right_; }

  private:
    void init_view();
    void showSide(bool left);

    std::shared_ptr<ui::Button> left_;
    std::shared_ptr<ui::Button> right_;
    std::weak_ptr<GRMessageSwitchDelegate> delegate_;
};

}  // namespace zorvan
