#pragma once

#include <memory>

#include "gfx/geometry.h"
#include "gfx/image.h"
#include "ui/button.h"
#include "ui/gesture_recognizer.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/view.h"

namespace ui {
class PanGestureRecognizer;
class PinchGestureRecognizer;
}  // namespace ui

namespace zorvan {

class GRChooseView;

// What the crop view asks of its controller.
class CropViewDelegate {
  public:
    virtual ~CropViewDelegate() = default;
    virtual void cropViewBack(ui::Button& /*sender*/) {}
    virtual void cropViewCrop(ui::Button& /*sender*/) {}
};

// The crop screen's full-screen view: bars with back and confirm, the picture the user moves
// and pinches (both at once), and the overlay with the choose frame. The picture is fitted to
// the work area, then enlarged until it covers the choose frame; zoom 1 is that frame. While a
// pinch runs the zoom stays within [0.6 × minimum, 1.5 × maximum]; when the fingers lift it
// settles into [minimum, maximum] and the picture springs back over the choose frame, both
// animated over 0.3 s on the clock. Main thread only.
class GRCropView : public ui::View, public ui::GestureRecognizerDelegate {
  public:
    static constexpr float kMaxZoomScale = 6.0f;
    static constexpr double kSettleSeconds = 0.3;

    // `shape` 0 circle, 1 rectangle.
    static std::shared_ptr<GRCropView> create(const gfx::Rect& frame, gfx::ImagePtr image,
                                              int shape);

    void setDelegate(std::weak_ptr<CropViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const gfx::ImagePtr& sourceImage() const { return image_; }
    int chooseShape() const { return shape_; }
    float zoomScale() const { return zoomScale_; }
    float minZoomScaleNum() const { return minZoom_; }
    float maxZoomScaleNum() const { return kMaxZoomScale; }
    // The choose frame in the crop view's coordinates.
    gfx::Rect chooseFrame() const;
    // The area between the bars.
    const gfx::Rect& workArea() const { return workArea_; }

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<GRChooseView>& chooseView() const { return chooseView_; }
    const std::shared_ptr<ui::ImageView>& topBarView() const { return topBar_; }
    const std::shared_ptr<ui::ImageView>& bottomBarView() const { return bottomBar_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Button>& confirmButton() const { return confirmButton_; }

    std::optional<bool> gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(
        ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }

    // The fitted frame of a picture size in a limit frame, centred (aspect fit).
    static gfx::Rect frameWithImage_limitFrame(gfx::Size picture, const gfx::Rect& limit);
    // The frame enlarged about its centre until it covers a choose frame of the shape.
    static gfx::Rect limitMinSideOfFrame(const gfx::Rect& frame, int shape);

  private:
    void initData();
    void initImageView();
    void initGesture();
    void initTopBar();
    void initBottomBar();
    void initChooseView();

    void panGrAction(ui::PanGestureRecognizer& pan);
    void pinchGrAction(ui::PinchGestureRecognizer& pinch);
    void limitScaleChanged();
    void limitScaleEnd();
    void limitRect();
    void clickBack(ui::Button& sender);
    void clickCrop(ui::Button& sender);

    std::weak_ptr<CropViewDelegate> delegate_;
    gfx::ImagePtr image_;
    int shape_ = 0;
    float statusBar_ = 0;
    float zoomScale_ = 1;
    float minZoom_ = 1;
    gfx::Rect workArea_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> topBar_;
    std::shared_ptr<ui::ImageView> bottomBar_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> confirmButton_;
    std::shared_ptr<GRChooseView> chooseView_;
};

}  // namespace zorvan
