#pragma once

#include <memory>

#include "gfx/image.h"
#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace zorvan {

class pick_image_view_delegate {
  public:
    virtual ~pick_image_view_delegate() = default;
    virtual void pick_image_view_did_cancel() {}
    virtual void pick_image_view_send_with_img(gfx::ImagePtr) {}
};

// Shows a chosen picture full screen with a back button above and a send button below; meant
// to be pushed onto a picker's navigation stack. The picture is shrunk to fit the screen,
// never enlarged.
class pick_image_view_controller : public ui::ViewController {
  public:
    void init_with_img_with_delegate(gfx::ImagePtr image,
                                     std::weak_ptr<pick_image_view_delegate> delegate);

    const gfx::ImagePtr& image() const { return image_; }
    const std::shared_ptr<ui::ImageView>& img_view() const { return img_view_; }
    const std::shared_ptr<ui::Button>& back_button() const { return back_button_; }
    const std::shared_ptr<ui::Button>& send_button() const { return send_button_; }

    void viewDidLoad() override;

  private:
    void back();
    void send();

    std::weak_ptr<pick_image_view_delegate> img_delegate_;
    gfx::ImagePtr image_;
    std::shared_ptr<ui::ImageView> img_view_;
    std::shared_ptr<ui::Button> back_button_;
    std::shared_ptr<ui::Button> send_button_;
    float status_height_top_ = 0;
};

}  // namespace zorvan
