#pragma once

#include <memory>

#include "ui/image_view.h"

namespace zorvan {

class plus_img_cam_delegate {
  public:
    virtual ~plus_img_cam_delegate() = default;
    virtual void pick_img() {}
    virtual void pick_cam() {}
};

// The plus panel under the chat input bar: a photo library and a camera button with their
// captions. Main thread only.
class plus_img_view : public ui::ImageView {
  public:
    static std::shared_ptr<plus_img_view> create(const gfx::Rect& frame);

    std::weak_ptr<plus_img_cam_delegate> plus_delegate;

    void p_img();
    void p_cam();
    const fnd::SelectorTable* selectors() const override;

  private:
    void init_view();
};

}  // namespace zorvan
