#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sections/chat/emoji_view.h"
#include "ui/view.h"

namespace fnd {
class Timer;
}
namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace zorvan {

// The older emoji keyboard: three pages of faces side by side in one content view that the
// keyboard moves itself, following the finger. A tap on a face hands it to the delegate, a
// sideways drag moves the pages and snaps to one on release, and a face held for about 0.3 s
// shows a balloon above the finger. The delete key stays in place over the pages. Main thread.
class face_emoji_view : public ui::View {
  public:
    static constexpr int kPerPage = 20;
    static constexpr int kBalloonLabelTag = 1001;

    static std::shared_ptr<face_emoji_view> initWithFrame(const gfx::Rect& frame);
    ~face_emoji_view() override;

    std::weak_ptr<face_emoji_delegate> delegate;

    void update_idx(int page);
    // The face whose place lies within 40 units of the point (content view coordinates).
    std::optional<std::string> return_emoji_key_by_pt(gfx::Point point) const;
    void long_drag();
    void delete_face_emoji();
    void send_down(ui::View& view);
    void send_info(ui::View& view);

    const std::shared_ptr<ui::ImageView>& contentView() const { return content_; }
    const std::shared_ptr<ui::ImageView>& balloon() const { return balloon_; }
    const std::shared_ptr<ui::Button>& deleteKey() const { return delete_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& pageMarks() const { return marks_; }
    const std::vector<std::string>& faces() const { return faces_; }
    // The centre of a face's place in the content view.
    std::optional<gfx::Point> placeOf(const std::string& face) const;
    int page() const;

  protected:
    void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesCancelled_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

  private:
    // The hold lasted its time: its first step, unless the press ended or another began since.
    void holdElapsed(std::uint64_t generation);
    void init_emoji_view();
    void stopHold();
    void showBalloonAt(gfx::Point point);

    std::vector<std::string> faces_;
    std::vector<std::pair<std::string, gfx::Point>> places_;
    std::vector<std::shared_ptr<ui::ImageView>> marks_;
    float w_ = 0;
    std::shared_ptr<ui::ImageView> balloon_;
    std::shared_ptr<ui::ImageView> content_;
    std::shared_ptr<ui::Button> delete_;
    std::optional<std::string> select_;
    int dragLongCount_ = 0;
    std::shared_ptr<fnd::Timer> timer_;
    // Drops the delayed tick of an earlier touch.
    std::uint64_t holdGeneration_ = 0;
    gfx::Point lastPt_;
    gfx::Point srcPt_;
    bool scrollFlag_ = false;
};

}  // namespace zorvan
