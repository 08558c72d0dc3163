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

// One share tile: a 120-unit picture centred at the top and its title below. A tap calls the
// action with the tile's recogniser; the tile's tag tells the tiles apart.
class ShareIcon : public ui::View {
  public:
    using Action = std::function<void(ui::TapGestureRecognizer&)>;
    static constexpr float kIconUnits = 120;

    // The action is bound to the target weakly (nothing happens once the target is gone).
    void initWithFrame_target_action(const gfx::Rect& frame, std::weak_ptr<fnd::Object> target,
                                     Action action);

    // The pressed-state picture of a tile picture ("weChatNormal.png" -> "weChatHover.png").
    static std::string hoverPictureOf(const std::string& normal);

    // The picture's size: 120 design units each way, fixed when the tile is made.
    float iconWidth() const { return iconWidth_; }
    float iconHeight() const { return iconHeight_; }

    // Shows the picture; the tile keeps no picture of its own.
    void setIconImage(gfx::ImagePtr image);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    const std::shared_ptr<ui::ImageView>& iconImgView() const { return iconImgView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tap() const { return tap_; }

  private:
    std::shared_ptr<ui::ImageView> iconImgView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::string title_;
    float iconWidth_ = 0;
    float iconHeight_ = 0;
};

}  // namespace zorvan
