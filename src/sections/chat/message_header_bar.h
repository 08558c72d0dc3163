#pragma once

#include <memory>
#include <string>

#include "ui/image_view.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

namespace zorvan {

class message_header_bar_delegate {
  public:
    virtual ~message_header_bar_delegate() = default;
    virtual void message_top_bar_select_back() {}
    virtual void message_top_bar_select_right() {}
};

// The chat screen's top bar: back button with the unread counter of the other conversations,
// the partner's name and level icon centred as a group, and the info button.
class message_header_bar : public ui::ImageView {
  public:
    // Names wider than this (design units) are cut.
    static constexpr float kMaxNameWidth = 400;

    static std::shared_ptr<message_header_bar> create(const gfx::Rect& frame,
                                                      const std::string& name,
                                                      const std::string& level);

    std::weak_ptr<message_header_bar_delegate> header_delegate;

    void set_name(const std::string& name);
    // An empty level keeps the icon's picture and centres the name alone.
    void set_level(const std::string& level);
    std::string get_name() const;
    // Any thread; the label changes on the main thread.
    void set_unread_num(int count);
    // "消息", "消息(n)" or "消息(99+)".
    static std::string counterText(int count);

    void close_view();
    void check_info();

    std::shared_ptr<ui::View> top_view() const { return topView_; }
    std::shared_ptr<ui::Label> name_label() const { return nameLabel_; }
    std::shared_ptr<ui::ImageView> level_view() const { return levelView_; }
    std::shared_ptr<ui::Label> count_label() const { return countLabel_; }
    std::shared_ptr<ui::Button> back_button() const { return backButton_; }

  private:
    void init_view(const std::string& name, const std::string& level);
    float layoutName(const std::string& name);
    void centreGroup(bool withIcon);

    std::shared_ptr<ui::View> topView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> levelView_;
    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<ui::Button> backButton_;
    float nameWidth_ = 0;
};

}  // namespace zorvan
