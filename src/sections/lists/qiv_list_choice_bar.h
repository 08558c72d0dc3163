#pragma once

#include <array>
#include <memory>
#include <string>

#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// What the event filter bar asks of its owner; all optional.
class qiv_list_choice_bar_delegate {
  public:
    virtual ~qiv_list_choice_bar_delegate() = default;
    virtual void qiv_list_choice_time() {}
    virtual void qiv_list_choice_money() {}
    virtual void qiv_list_choice_start() {}
    virtual void qiv_list_choice_cancel() {}
};

// The bar of the three event filters (time, price, organiser): a title and an arrow per third.
// A tap on a closed filter opens it (closing any other) and asks the owner for its popup; a tap
// on the open one closes it. The bar only draws and reports.
class qiv_list_choice_bar : public ui::View {
  public:
    enum Filter { Time = 0, Money = 1, Start = 2 };
    static constexpr int kButtonTag = 1000;

    void initWithFrame(const gfx::Rect& frame);
    static std::shared_ptr<qiv_list_choice_bar> create(const gfx::Rect& frame);

    void change_cond(ui::Button& button);
    // Writes the value as that filter's title (types other than 0 and 1 count as 2).
    void change_word_type(const std::string& value, int type);
    // Every filter closed; then tells the owner qiv_list_choice_cancel.
    void reset_cond();
    // The filter opened last (0 at creation).
    int get_current_type() const { return choice_type_; }

    const std::weak_ptr<qiv_list_choice_bar_delegate>& choice_delegate() const { return delegate_; }
    void setChoice_delegate(std::weak_ptr<qiv_list_choice_bar_delegate> d) {
        delegate_ = std::move(d);
    }
    const std::shared_ptr<ui::Label>& titleLabel(int filter) const { return titles_.at(filter); }
    const std::shared_ptr<ui::ImageView>& arrowView(int filter) const { return arrows_.at(filter); }
    const std::shared_ptr<ui::Button>& button(int filter) const { return buttons_.at(filter); }

  private:
    void init_view();
    void closeFilter(int filter);

    std::array<std::shared_ptr<ui::ImageView>, 3> arrows_;
    std::array<std::shared_ptr<ui::Label>, 3> titles_;
    std::array<std::shared_ptr<ui::Button>, 3> buttons_;
    std::weak_ptr<qiv_list_choice_bar_delegate> delegate_;
    int choice_type_ = Time;
};

}  // namespace zorvan
