#pragma once

#include <memory>
#include <string>

#include "ui/view_controller.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace zorvan {

// The QR card: a white card over a dimmed screen with the title "扫码分享", the QR code of a
// text and the line "扫一扫分享给好友". Laid over a view with showInView, it keeps itself alive
// until its cancel button closes it or that view goes away; touches on the dimmed area do nothing.
class QRCodeShowController : public ui::ViewController {
  public:
    static constexpr float kCardWidth = 520;  // design units
    static constexpr float kCodeSide = 400;

    void initWithQRCodeUrl(std::string url) { qrcodeUrl_ = std::move(url); }
    static std::shared_ptr<QRCodeShowController> create(std::string url);

    // Adds the card's view on top of the view's subviews.
    void showInView(const std::shared_ptr<ui::View>& view);
    // Removes the view and lets the card go.
    void clickCancel();

    // The view covers the view it is shown in (the whole screen until then).
    void loadView() override;
    void viewDidLoad() override;

    const std::string& qrcodeUrl() const { return qrcodeUrl_; }
    const std::shared_ptr<ui::View>& flipView() const { return flipView_; }
    const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<ui::ImageView>& qrcodeImageView() const { return qrcodeImageView_; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

  private:
    std::string qrcodeUrl_;
    std::shared_ptr<ui::View> flipView_;
    std::shared_ptr<ui::Label> titleLable_;
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<ui::ImageView> qrcodeImageView_;
    std::shared_ptr<ui::Button> cancelButton_;
    gfx::Rect coveredBounds_;
};

}  // namespace zorvan
