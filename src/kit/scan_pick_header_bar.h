#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "fnd/selector_table.h"
#include "gfx/image.h"
#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// What the picture preview's header bar tells its owner; both optional.
class qiv_scan_pick_bar_delegate {
  public:
    virtual ~qiv_scan_pick_bar_delegate() = default;
    virtual void qiv_scan_pick_bar_select_left() {}
    virtual void qiv_scan_pick_bar_select_right(const nlohmann::json& /*info*/) {}
};

// The top bar of the picture preview: built like kitrel_top_bar, with a square right button
// whose picture shows whether the picture is chosen, and a title that can change.
class scan_pick_header_bar : public ui::View {
  public:
    scan_pick_header_bar() = default;
    void initWithFrame_with_left_l_over_with_right_r_over_with_title(
        const gfx::Rect& frame, gfx::ImagePtr left, gfx::ImagePtr l_over, gfx::ImagePtr right,
        gfx::ImagePtr r_over, const std::string& title);
    static std::shared_ptr<scan_pick_header_bar> create(const gfx::Rect& frame, gfx::ImagePtr left,
                                                        gfx::ImagePtr l_over, gfx::ImagePtr right,
                                                        gfx::ImagePtr r_over,
                                                        const std::string& title);

    const std::weak_ptr<qiv_scan_pick_bar_delegate>& top_delegate() const { return top_delegate_; }
    void setTop_delegate(std::weak_ptr<qiv_scan_pick_bar_delegate> delegate) {
        top_delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

    void setTitle(const std::string& title);
    // The right button shows "scan_pick_ok.png" (true) or "scan_pick_x.png" (false).
    void change_right_state(bool chosen);

    virtual void close_btn();
    virtual void ok_btn();

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  private:
    std::weak_ptr<qiv_scan_pick_bar_delegate> top_delegate_;
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> leftButton_;
    std::shared_ptr<ui::Button> rightButton_;
};

}  // namespace zorvan
