/*
 * Builds the QR card in design units scaled to the screen width. showInView records the covering
 * bounds before the view loads, and loadView sizes the root to them. viewDidLoad lays out a
 * centred white card with a title, a rule, the code image and a caption, plus a cancel button over
 * its corner. The card keeps itself alive from showInView until clickCancel.
 */
#include "kit/share/QRCodeShowController.h"

#include "kit/GRLabelTool.h"
#include "kit/create_active_factory.h"
#include "kit/share/QRCodeGenerator.h"
#include "ui/button.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/layer.h"
#include "ui/screen.h"

namespace zorvan {

namespace {

constexpr const char* kCardTitle = "扫码分享";
constexpr const char* kCardLine = "扫一扫分享给好友";

// Converts design units to screen points through the factory's width fit; every frame and font
// size below goes through it.
float units(float value) {
    return create_active_factory::fit_width_to_bound(value);
}

gfx::Rect unitsRect(float x, float y, float w, float h) {
    return {units(x), units(y), units(w), units(h)};
}

std::shared_ptr<ui::Label> cardLabel(const gfx::Rect& frame, const std::string& text,
                                     float fontUnits, const gfx::Color& color) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(gfx::Font::systemFont(units(fontUnits)));
    label->setTextColor(color);
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setBackgroundColor(gfx::Color::clearColor());
    return label;
}

}  // namespace

std::shared_ptr<QRCodeShowController> QRCodeShowController::create(std::string url) {
    auto card = fnd::make<QRCodeShowController>();
    card->initWithQRCodeUrl(std::move(url));
    return card;
}

void QRCodeShowController::showInView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    // Kept alive before the view goes up, so the card outlives the caller's reference while shown.
    keepItselfWhileShown();
    // Must come before this->view(), which loads the view and so reads coveredBounds_ in loadView;
    // once the view is loaded, later bounds are ignored.
    if (!isViewLoaded()) coveredBounds_ = view->bounds();
    view->addSubview(this->view());
}

void QRCodeShowController::loadView() {
    // An empty rectangle means showInView never set one, so the card covers the whole screen.
    gfx::Rect frame = coveredBounds_.isEmpty() ? ui::Screen::main().bounds() : coveredBounds_;
    setView(fnd::make<ui::View>(frame));
}

void QRCodeShowController::clickCancel() {
    // Checked so that cancelling an unshown card does not load its view just to remove it.
    if (isViewLoaded()) view()->removeFromSuperview();
    letGoOfItself();
}

void QRCodeShowController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(gfx::Color::white(0, 0.6f));
    const gfx::Rect bounds = root->bounds();

    // The line under the code decides the card's height (design units).
    const gfx::Font lineFont = gfx::Font::systemFont(28);
    const gfx::Size line = GRLabelTool::contentSizeWithLabelSize_text_font_numberOfLines_alignment(
        {600, 80}, std::string(kCardLine), lineFont, 1, gfx::TextAlignment::Center);
    const float cardHeight = 610 + line.height;
    // Centres the card in the root; x and y are screen points, already scaled.
    const float x = (bounds.width() - units(kCardWidth)) / 2;
    const float y = (bounds.height() - units(cardHeight)) / 2;

    flipView_ = std::make_shared<ui::View>(gfx::Rect(x, y, units(kCardWidth), units(cardHeight)));
    flipView_->setBackgroundColor(gfx::Color::whiteColor());
    flipView_->layer().setCornerRadius(units(10));
    root->addSubview(flipView_);

    titleLable_ =
        cardLabel(unitsRect(0, 0, kCardWidth, 90), kCardTitle, 32, gfx::Color::blackColor());
    flipView_->addSubview(titleLable_);
    // A 1-unit rule on the title's last row (89 of 90).
    auto rule = std::make_shared<ui::View>(unitsRect(0, 89, kCardWidth, 1));
    rule->setBackgroundColor(gfx::Color::white(210.0f / 255));
    flipView_->addSubview(rule);

    // 60 = (520 - 400) / 2 centres the 400-unit code horizontally, and it spans units 130 to 530
    // down.
    qrcodeImageView_ = std::make_shared<ui::ImageView>(unitsRect(60, 130, kCodeSide, kCodeSide));
    auto code =
        QRCodeGenerator::qrImageForString_imageSize(qrcodeUrl_, qrcodeImageView_->frame().width());
    if (code)
        qrcodeImageView_->setImage(code);
    else
        qrcodeImageView_->setBackgroundColor(gfx::Color::grayColor());
    flipView_->addSubview(qrcodeImageView_);

    // Its top is cardHeight - 40 - line.height = 570 units whatever the caption's height, 40 units
    // below the code and 40 above the card's bottom.
    descriptionLabel_ = cardLabel(unitsRect((kCardWidth - line.width) / 2,
                                            cardHeight - 40 - line.height, line.width, line.height),
                                  kCardLine, 28, gfx::Color::white(102.0f / 255));
    flipView_->addSubview(descriptionLabel_);

    // Outside the card, overlapping its top right corner.
    cancelButton_ = std::make_shared<ui::Button>(
        gfx::Rect(x + units(kCardWidth) - units(40), y - units(20), units(60), units(60)));
    cancelButton_->setImage_forState(gfx::Image::named("qrcodeCancelNormal.png"),
                                     ui::ControlState::Normal);
    cancelButton_->setImage_forState(gfx::Image::named("qrcodeCancelHover.png"),
                                     ui::ControlState::Highlighted);
    // Weak binding: the button does not keep the card alive; only keepItselfWhileShown does.
    cancelButton_->addTarget(
        weakSelf(),
        fnd::bindWeak(weakSelf<QRCodeShowController>(), &QRCodeShowController::clickCancel),
        ui::ControlEvent::TouchUpInside);
    root->addSubview(cancelButton_);
}

}  // namespace zorvan
