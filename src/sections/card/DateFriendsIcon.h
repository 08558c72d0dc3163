#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/image.h"
#include "ui/view.h"

namespace ui {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

// One head of the booked-by list: the round picture, the credit grade badge over its lower
// right and a text under it. The whole head is one tap target.
class DateFriendsIcon : public ui::View {
  public:
    using Action = std::function<void(DateFriendsIcon&)>;

    ~DateFriendsIcon() override;
    // The action runs only while the target lives.
    void initWithFrame_target_action(const gfx::Rect& frame, std::weak_ptr<fnd::Object> target,
                                     Action action);

    const std::string& userId() const { return userId_; }
    void setUserId(std::string value) { userId_ = std::move(value); }
    void setHeadImage(gfx::ImagePtr image);
    void setCharmStr(const std::string& text);
    // "1" to "3" show that badge; any other value keeps the one shown.
    void setCreditGradeStr(const std::string& grade);
    // Back to an empty head that takes no touches.
    void clear();

    const std::shared_ptr<ui::ImageView>& headImgView() const { return headImgView_; }
    const std::shared_ptr<ui::ImageView>& gradeIcon() const { return gradeIcon_; }
    const std::shared_ptr<ui::Label>& charmLabel() const { return charmLabel_; }

  private:
    std::string userId_;
    std::shared_ptr<ui::ImageView> headImgView_;
    std::shared_ptr<ui::ImageView> gradeIcon_;
    std::shared_ptr<ui::Label> charmLabel_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace zorvan
