#pragma once

#include <memory>
#include <string>

#include "gfx/geometry.h"
#include "ui/view.h"

namespace zorvan {

class img_url_view_unit;
class show_img_view;

class show_img_view_delegate {
  public:
    virtual ~show_img_view_delegate() = default;
    virtual void end_show_img_view(show_img_view& view) = 0;
};

// One picture by address on black: dragged with one finger, pinched with two, and closed by a
// tap (a touch on the picture that ends without moving). Main thread only.
class show_img_view : public ui::View {
  public:
    show_img_view(const std::string& url, const gfx::Rect& frame);

    void setShowDelegate(std::weak_ptr<show_img_view_delegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<img_url_view_unit>& img_view() const { return page_; }

    void touchesBegan_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesMoved_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;
    void touchesEnded_withEvent(const ui::TouchSet& touches, const ui::Event* event) override;

  private:
    bool onPage(const ui::TouchSet& touches) const;

    std::shared_ptr<img_url_view_unit> page_;
    std::weak_ptr<show_img_view_delegate> delegate_;
    gfx::Point srcPt_;
    bool endFlag_ = false;
};

}  // namespace zorvan
