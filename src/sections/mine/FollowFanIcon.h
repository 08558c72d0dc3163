#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/image.h"
#include "ui/view.h"

namespace ui {
class ImageView;
class TapGestureRecognizer;
}  // namespace ui

namespace zorvan {

// One slot of the follow and fan grid: the user's head picture filling the slot, or, while
// there is none, the small default head in its middle. Only a slot showing a head picture
// takes taps, so a user whose picture has not arrived yet cannot be opened.
class FollowFanIcon : public ui::View {
  public:
    using Action = std::function<void(FollowFanIcon&)>;

    ~FollowFanIcon() override;
    // The action runs on a tap while the target lives.
    void initWithFrame_target_action(const gfx::Rect& frame, std::weak_ptr<fnd::Object> target,
                                     Action action);
    static std::shared_ptr<FollowFanIcon> create(const gfx::Rect& frame,
                                                 std::weak_ptr<fnd::Object> target, Action action);

    const gfx::ImagePtr& headImage() const { return headImage_; }
    // Shows the picture, or the default head for none, and takes taps only with a picture.
    void setHeadImage(gfx::ImagePtr image);
    const std::string& userIdStr() const { return userIdStr_; }
    void setUserIdStr(std::string value) { userIdStr_ = std::move(value); }
    const std::string& roleStr() const { return roleStr_; }
    void setRoleStr(std::string value) { roleStr_ = std::move(value); }
    bool isShowDefaultImg() const;
    void setIsShowDefaultImg(bool show);

    const std::shared_ptr<ui::ImageView>& headImgView() const { return headImgView_; }
    const std::shared_ptr<ui::ImageView>& defaultImgView() const { return defaultImgView_; }

  private:
    gfx::ImagePtr headImage_;
    std::string userIdStr_;
    std::string roleStr_;
    std::shared_ptr<ui::ImageView> headImgView_;
    std::shared_ptr<ui::ImageView> defaultImgView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace zorvan
