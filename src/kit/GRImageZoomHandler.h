#pragma once

#include <memory>

#include "gfx/image.h"
#include "ui/image_view.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace zorvan {

// Told when a zoomed picture is flung past one of its side edges.
class qiv_scan_scroll_delegate {
  public:
    virtual ~qiv_scan_scroll_delegate() = default;
    virtual void scroll_to_left() {}
    virtual void scroll_to_right() {}
};

// A picture that zooms between 1 and 3 in its own scroll view, fitted and centred at zoom 1.
// Main thread only.
class GRImageZoomHandler : public ui::View, public ui::ScrollViewDelegate {
  public:
    static constexpr float kMaximumZoom = 3.0f;
    // Horizontal speed (points per millisecond) past which a fling turns the page.
    static constexpr float kTurnSpeed = 1.2f;

    static std::shared_ptr<GRImageZoomHandler> create(const gfx::Rect& frame);

    // Back to zoom 1 with the picture fitted; nullptr empties the view.
    void setImage(const gfx::ImagePtr& image);
    void setNewFrame(const gfx::Rect& frame);
    void setSrl_delegate(std::weak_ptr<qiv_scan_scroll_delegate> delegate) {
        srlDelegate_ = std::move(delegate);
    }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(ui::ScrollView& scrollView,
                                                                    gfx::Point velocity,
                                                                    gfx::Point& target) override;

  private:
    std::weak_ptr<qiv_scan_scroll_delegate> srlDelegate_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace zorvan
