#pragma once

#include <memory>

#include "base/notification_names.h"
#include "ui/view.h"

namespace fnd {
struct Notification;
}
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

class nav_request_delegate;

// Told which button of the bottom bar was chosen: 1 home, 2 messages, 3 mine, 4 list.
class qiv_bottom_bar_delegate {
  public:
    virtual ~qiv_bottom_bar_delegate() = default;
    virtual void qiv_bottom_bar_select_idx(int) {}
};

// The four-button tab strip every section's first screen places at its bottom, with the
// unread-message badge. The badge follows "kitrel_bottom_set_num", which may be posted on any
// thread: the change moves to the main queue and the poster never waits for it.
class qiv_bottom_bar : public ui::View {
  public:
    static constexpr const char* kSetNumNotification = notification_names::kKitrelBottomSetNum;
    static constexpr int kBadgeTag = 10005;
    static constexpr int kBadgeLabelTag = 10006;
    enum Index { Home = 1, Messages = 2, Mine = 3, List = 4 };

    // Builds the bar (frame in points) showing the count, and starts observing the badge.
    void initWithFrame_with_num(const gfx::Rect& frame, int num);
    static std::shared_ptr<qiv_bottom_bar> create(const gfx::Rect& frame, int num);
    // The frame a bar takes at the bottom of a view of that size.
    static gfx::Rect frameAtBottomOf(gfx::Size size);
    ~qiv_bottom_bar() override;

    const std::weak_ptr<qiv_bottom_bar_delegate>& qiv_bar_delegate() const { return delegate_; }
    void setQiv_bar_delegate(std::weak_ptr<qiv_bottom_bar_delegate> d) { delegate_ = std::move(d); }

    // A new count from any thread (set_num) or from the notification (set_new_num).
    void set_num(int num);
    void set_new_num(const fnd::Notification& notification);
    // Main thread: hidden at 0, "99+" from 100, else the count.
    void set_unread_num(int num);

    // Selects the button of the index and deselects the others; tells nobody.
    void set_highlighted(int index);
    // The same, then tells the delegate.
    void select_bottom_bar_idx(int index);

    std::shared_ptr<ui::Button> buttonAtIndex(int index) const;
    std::shared_ptr<ui::ImageView> badge() const { return badge_; }
    std::shared_ptr<ui::Label> badgeLabel() const { return badgeLabel_; }

  private:
    void buttonTapped(ui::Button& button);

    std::shared_ptr<ui::ImageView> bottomBar_;
    std::shared_ptr<ui::ImageView> badge_;
    std::shared_ptr<ui::Label> badgeLabel_;
    std::weak_ptr<qiv_bottom_bar_delegate> delegate_;
};

// Messages and Mine want a signed-in user; true when nobody is signed in and the index is one of
// them.
bool bottom_bar_wants_sign_in(int index);
// Shows the section of a bar index through the navigation.
void show_bottom_bar_section(nav_request_delegate& navigation, int index);

}  // namespace zorvan
