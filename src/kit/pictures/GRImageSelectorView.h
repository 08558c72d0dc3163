#pragma once

#include <memory>
#include <vector>

#include "gfx/image.h"
#include "ui/view.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

namespace zorvan {

class GRImageSelectorViewController;

// The album picker's several-pictures view: the library above, and at the bottom a bar with
// the chosen count, a finish button and a scrolling row of thumbnails. Frames in design units
// (every value times the screen width over 640).
class GRImageSelectorView : public ui::View {
  public:
    static constexpr float kBarHeight = 280;  // design units
    static constexpr float kIconSide = 160;
    static constexpr float kIconStep = 170;

    explicit GRImageSelectorView(const gfx::Rect& frame);
    GRImageSelectorView(const gfx::Rect& frame,
                        std::weak_ptr<GRImageSelectorViewController> controller);

    // Puts one icon per thumbnail, each standing for the picture at its position.
    void setThumbnailWithThumbImageArray_selectedImageArray(
        const std::vector<gfx::ImagePtr>& thumbnails, const std::vector<gfx::ImagePtr>& pictures);
    int selectedCount() const { return selectedCount_; }
    void setSelectedCount(int count);

    const std::shared_ptr<ui::ScrollView>& thumbnailScrollView() const { return scroll_; }
    const std::shared_ptr<ui::Label>& selectedCountLabel() const { return countLabel_; }
    const std::shared_ptr<ui::Button>& finishButton() const { return finish_; }

  private:
    void build();

    std::weak_ptr<GRImageSelectorViewController> controller_;
    std::shared_ptr<ui::Label> countLabel_;
    std::shared_ptr<ui::Button> finish_;
    std::shared_ptr<ui::ScrollView> scroll_;
    int selectedCount_ = 0;
};

}  // namespace zorvan
