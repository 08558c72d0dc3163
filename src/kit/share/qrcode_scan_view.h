#pragma once

#include <functional>
#include <memory>

#include "gfx/geometry.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/view.h"

namespace zorvan {

// The screen both scanners share: a top bar with the back button, the title and the
// number-code button; a square camera area dimmed outside a clear square with corner marks;
// a bottom panel with the hint and the flash button. Lengths are design units times rate.
class qrcode_scan_view {
  public:
    struct Actions {
        std::function<void()> back;
        std::function<void()> data;
        std::function<void()> flash;
    };

    static constexpr float kSquare = 440;  // side of the clear square, design units

    // width × height is the scanner's view; statusBar the status bar's height in points.
    qrcode_scan_view(float width, float height, float statusBar, float rate, Actions actions);

    const std::shared_ptr<ui::View>& topBar() const { return topBar_; }
    // The camera square; the scan frame is in its coordinates.
    const std::shared_ptr<ui::View>& maskContainer() const { return maskContainer_; }
    const std::shared_ptr<ui::View>& bottomPanel() const { return bottomPanel_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Button>& dataButton() const { return dataButton_; }
    const std::shared_ptr<ui::Button>& flashButton() const { return flashButton_; }
    gfx::Rect scanFrame() const { return scanFrame_; }

    // The flash button's pictures: "close" ones while the light is on.
    void showFlashOn(bool on);

    // The whole bigSize square less the clear square of side `size` at (x, y), as one closed
    // path.
    static gfx::Path camera_mask_with_size_with_x_with_y_with_big_size(float size, float x, float y,
                                                                       float bigSize);

  private:
    // The top bar, the camera square with its mask, and the bottom panel.
    void init_reader_bar(float width, float statusBar, float rate, const Actions& actions);
    void camera_mask_view(float width, float statusBar, float rate);
    void camera_view(float width, float height, float statusBar, float rate,
                     const Actions& actions);

    std::shared_ptr<ui::View> topBar_;
    std::shared_ptr<ui::View> maskContainer_;
    std::shared_ptr<ui::View> bottomPanel_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> dataButton_;
    std::shared_ptr<ui::Button> flashButton_;
    gfx::Rect scanFrame_;
};

}  // namespace zorvan
