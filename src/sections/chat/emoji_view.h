#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/scroll_view.h"
#include "ui/view.h"

namespace ui {
class Button;
class Control;
class ImageView;
}  // namespace ui

namespace zorvan {

// What the emoji keyboard tells the input bar.
class face_emoji_delegate {
  public:
    virtual ~face_emoji_delegate() = default;
    virtual void select_face_emoji_with_key(const std::string& /*emoji*/) {}
    // Hands over every emoji of the keyboard so that a trailing emoji goes as one unit.
    virtual void delete_face_emoji(const std::vector<std::string>& /*allEmoji*/) {}
    virtual void send_face_emoji_info() {}
};

// The emoji keyboard: pages of 20 emoji (7, 7 and 6 in three rows) with a delete key in the
// last place of each page, and three page marks below. Main thread only.
class emoji_view : public ui::View, public ui::ScrollViewDelegate {
  public:
    static constexpr int kFirstTag = 1000;
    static constexpr int kPerPage = 20;

    emoji_view();
    static std::shared_ptr<emoji_view> create(const gfx::Rect& frame);

    std::weak_ptr<face_emoji_delegate> face_delegate;

    void pressed_emoji(int tag);
    void delete_face_emoji();
    // Highlights page mark k exactly when k is the page.
    void update_idx(int page);
    void scrollViewDidScroll(ui::ScrollView& scroll) override;

    const std::shared_ptr<ui::ScrollView>& scroll() const { return scroll_; }
    const std::vector<std::string>& emoji() const { return emoji_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& pageMarks() const { return marks_; }
    const std::vector<std::shared_ptr<ui::Button>>& deleteKeys() const { return deleteKeys_; }

  private:
    void init_emoji_view();
    void pressedKey(ui::Control& key);

    std::shared_ptr<ui::ScrollView> scroll_;
    std::vector<std::string> emoji_;
    std::vector<std::shared_ptr<ui::ImageView>> marks_;
    std::vector<std::shared_ptr<ui::Button>> deleteKeys_;
};

}  // namespace zorvan
