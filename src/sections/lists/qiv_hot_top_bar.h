#pragma once

#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/view.h"

namespace zorvan {

class qiv_hot_top_bar_delegate {
  public:
    virtual ~qiv_hot_top_bar_delegate() = default;
    virtual void qiv_hot_click_city() {}
    virtual void qiv_hot_qrcode() {}
    virtual void qiv_hot_search() {}
};

// The home top bar: the city with a down arrow, the logo, a search and a QR-scan button. It
// only reports taps. It does not clip, so the strip above it colours the status bar area.
class qiv_hot_top_bar : public ui::View {
  public:
    using ui::View::View;

    void initWithFrame_with_city(const gfx::Rect& frame, const std::string& city);
    void init_view_with_city(const std::string& city);
    // Shows the name, sizes the label to it and moves the arrow after it; the button keeps
    // its size.
    void onCitySelected(const std::string& city);

    void click_city();
    void click_qrcode();
    void click_search();

    std::weak_ptr<qiv_hot_top_bar_delegate> top_delegate() const { return delegate_; }
    void setTop_delegate(std::weak_ptr<qiv_hot_top_bar_delegate> value) {
        delegate_ = std::move(value);
    }
    const std::shared_ptr<ui::Button>& cityBtn() const { return cityBtn_; }
    const std::shared_ptr<ui::Label>& cityLabel() const { return cityLabel_; }
    const std::shared_ptr<ui::ImageView>& cityArrow() const { return cityArrow_; }
    const std::shared_ptr<ui::Button>& searchBtn() const { return searchBtn_; }
    const std::shared_ptr<ui::Button>& qrcodeBtn() const { return qrcodeBtn_; }

  private:
    void placeCity();

    std::weak_ptr<qiv_hot_top_bar_delegate> delegate_;
    std::shared_ptr<ui::Button> cityBtn_;
    std::shared_ptr<ui::Label> cityLabel_;
    std::shared_ptr<ui::ImageView> cityArrow_;
    std::shared_ptr<ui::Button> searchBtn_;
    std::shared_ptr<ui::Button> qrcodeBtn_;
};

}  // namespace zorvan
