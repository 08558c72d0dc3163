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

// What a top bar tells its owner; both optional.
class qiv_top_bar_delegate {
  public:
    virtual ~qiv_top_bar_delegate() = default;
    virtual void qiv_top_bar_select_left() {}
    // The base bar sends null; bars with a field send what was typed.
    virtual void qiv_top_bar_select_right(const nlohmann::json& /*info*/) {}
};

// The bar at the top of a screen: a title and up to two picture buttons on a light grey band
// 88 design units high. From system version 7 a band of the same colour fills the status bar
// area above it (the bar does not clip).
class kitrel_top_bar : public ui::View {
  public:
    kitrel_top_bar() = default;
    // A null picture leaves that side without a button.
    void initWithFrame_with_left_l_over_with_right_r_over_with_title(
        const gfx::Rect& frame, gfx::ImagePtr left, gfx::ImagePtr l_over, gfx::ImagePtr right,
        gfx::ImagePtr r_over, const std::string& title);
    static std::shared_ptr<kitrel_top_bar> create(const gfx::Rect& frame, gfx::ImagePtr left,
                                                  gfx::ImagePtr l_over, gfx::ImagePtr right,
                                                  gfx::ImagePtr r_over, const std::string& title);

    const std::weak_ptr<qiv_top_bar_delegate>& top_delegate() const { return top_delegate_; }
    void setTop_delegate(std::weak_ptr<qiv_top_bar_delegate> delegate) {
        top_delegate_ = std::move(delegate);
    }
    const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
    const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return background_; }

    // Button actions: the left tells select_left, the right select_right with null.
    virtual void close_btn();
    virtual void ok_btn();

    static const fnd::SelectorTable& table();
    const fnd::SelectorTable* selectors() const override { return &table(); }

  protected:
    // The left button closes the screen: once on screen, the bar names it the screen's back
    // button (unless the screen named one itself), so the escape gesture presses it.
    void didMoveToWindow() override;
    // Builds the bar's content once the frame is set; bars with other content override it.
    virtual void init_view_with_left_l_over_with_right_r_over_with_title(gfx::ImagePtr left,
                                                                         gfx::ImagePtr l_over,
                                                                         gfx::ImagePtr right,
                                                                         gfx::ImagePtr r_over,
                                                                         const std::string& title);

  private:
    std::weak_ptr<qiv_top_bar_delegate> top_delegate_;
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> leftButton_;
    std::shared_ptr<ui::Button> rightButton_;
};

}  // namespace zorvan
