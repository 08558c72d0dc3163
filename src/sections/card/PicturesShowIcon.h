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

// One tile of the picture pager: a white clipping box with the picture over a placeholder,
// carrying the small and big addresses of the picture it shows. The whole tile is a tap target.
class PicturesShowIcon : public ui::View {
  public:
    using Action = std::function<void(PicturesShowIcon&)>;

    ~PicturesShowIcon() override;
    // The action runs only while the target lives.
    void initWithFrame_target_action(const gfx::Rect& frame, std::weak_ptr<fnd::Object> target,
                                     Action action);

    const std::string& smallImageUrl() const { return smallImageUrl_; }
    void setSmallImageUrl(std::string value) { smallImageUrl_ = std::move(value); }
    const std::string& bigImageUrl() const { return bigImageUrl_; }
    void setBigImageUrl(std::string value) { bigImageUrl_ = std::move(value); }
    const std::string& textStr() const { return textStr_; }
    void setTextStr(std::string value) { textStr_ = std::move(value); }
    // The placeholder shows exactly while there is no picture.
    void setImage(gfx::ImagePtr image);
    // An empty slot hides the placeholder and shows plain white.
    void setIsDeleteImg(bool deleted);

    const std::shared_ptr<ui::ImageView>& smallPicImgView() const { return smallPicImgView_; }
    const std::shared_ptr<ui::ImageView>& defaultImgView() const { return defaultImgView_; }

  private:
    void initContentView();

    std::string smallImageUrl_;
    std::string bigImageUrl_;
    std::string textStr_;
    std::shared_ptr<ui::ImageView> smallPicImgView_;
    std::shared_ptr<ui::ImageView> defaultImgView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace zorvan
