#pragma once

#include <functional>
#include <memory>

#include "gfx/image.h"
#include "ui/image_view.h"

namespace zorvan {

// One thumbnail of the album picker's bar: a rounded thumbnail over a rounded background,
// standing for the full picture it was made from.
class GRImageSeletorThumbIcon : public ui::ImageView {
  public:
    explicit GRImageSeletorThumbIcon(const gfx::Rect& frame);
    // A tap calls the action with the icon, while the target lives.
    GRImageSeletorThumbIcon(const gfx::Rect& frame, std::weak_ptr<fnd::Object> target,
                            std::function<void(GRImageSeletorThumbIcon&)> action);

    const gfx::ImagePtr& thumbnailImage() const { return thumbnailImage_; }
    void setThumbnailImage(gfx::ImagePtr image);
    const gfx::ImagePtr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(gfx::ImagePtr image) { selectedImage_ = std::move(image); }

  private:
    void build();

    std::shared_ptr<ui::ImageView> thumbnailView_;
    gfx::ImagePtr thumbnailImage_;
    gfx::ImagePtr selectedImage_;
    std::weak_ptr<fnd::Object> target_;
    std::function<void(GRImageSeletorThumbIcon&)> action_;
};

}  // namespace zorvan
