/*
 * Builds the scanner screen in one pass: the top bar, the dimmed camera square and the bottom
 * panel, each placed below the last. Lengths are design units times rate, except the status bar
 * height and the hint label's 20-point height. The views are only built and held here; the owning
 * screen adds them to its own view.
 */
#include "kit/share/qrcode_scan_view.h"

#include "fnd/object.h"
#include "ui/label.h"
#include "ui/layer.h"
#include "ui/shape_layer.h"

namespace zorvan {

namespace {

// The action moves into the touch-up-inside handler, which skips it when empty.
std::shared_ptr<ui::Button> pictureButton(const gfx::Rect& frame, const char* normal,
                                          const char* highlighted, std::function<void()> action) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setImage_forState(gfx::Image::named(normal), ui::ControlState::Normal);
    button->setImage_forState(gfx::Image::named(highlighted), ui::ControlState::Highlighted);
    button->addAction(
        [action = std::move(action)](ui::Control&, const ui::Event*) {
            if (action) action();
        },
        ui::ControlEvent::TouchUpInside);
    return button;
}

std::shared_ptr<ui::ImageView> picture(const gfx::Rect& frame, const char* name) {
    auto view = std::make_shared<ui::ImageView>(frame);
    view->setImage(gfx::Image::named(name));
    return view;
}

}  // namespace

// The builders run in stacking order; camera_view starts the panel where the 88-unit bar and the
// camera square end, so a new bar height must change all three.
qrcode_scan_view::qrcode_scan_view(float width, float height, float statusBar, float rate,
                                   Actions actions) {
    init_reader_bar(width, statusBar, rate, actions);
    camera_mask_view(width, statusBar, rate);
    camera_view(width, height, statusBar, rate, actions);
}

void qrcode_scan_view::init_reader_bar(float width, float statusBar, float r,
                                       const Actions& actions) {
    const gfx::Color barGrey = gfx::Color::rgb255(250, 250, 250);
    // The bar covers the status bar plus 88 units, and takes touches so the buttons inside it can
    // receive them.
    auto bar = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, width, statusBar + 88 * r));
    bar->setBackgroundColor(barGrey);
    bar->setUserInteractionEnabled(true);
    auto strip = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, width, statusBar));
    strip->setBackgroundColor(barGrey);
    bar->addSubview(strip);

    backButton_ = pictureButton({0, statusBar, 140 * r, 88 * r}, "camera_dimension_back.png",
                                "camera_dimension_back_over.png", actions.back);
    bar->addSubview(backButton_);

    auto title = std::make_shared<ui::Label>(gfx::Rect(0, statusBar, width, 88 * r));
    title->setText("二维码");
    title->setTextAlignment(gfx::TextAlignment::Center);
    title->setFont(gfx::Font::systemFont(38 * r));
    title->setTextColor(gfx::Color::white(0.2f));
    title->setBackgroundColor(gfx::Color::clearColor());
    title->setUserInteractionEnabled(false);
    bar->addSubview(title);

    // The right-aligned title ends 20 units from the screen edge: width 375 and rate 0.5 give a
    // button from x 294 to 365.
    dataButton_ =
        std::make_shared<ui::Button>(gfx::Rect(width - 162 * r, statusBar, 142 * r, 88 * r));
    dataButton_->setTitle_forState("数字密码", ui::ControlState::Normal);
    dataButton_->setTitle_forState("数字密码", ui::ControlState::Highlighted);
    dataButton_->titleLabel()->setFont(gfx::Font::systemFont(32 * r));
    dataButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    dataButton_->setTitleColor_forState(gfx::Color::rgb255(255, 73, 120), ui::ControlState::Normal);
    dataButton_->setTitleColor_forState(gfx::Color::rgb255(255, 164, 188),
                                        ui::ControlState::Highlighted);
    dataButton_->addAction(
        [action = actions.data](ui::Control&, const ui::Event*) {
            if (action) action();
        },
        ui::ControlEvent::TouchUpInside);
    bar->addSubview(dataButton_);
    topBar_ = bar;
}

// The outer square is traced clockwise, then a zero-width cut along x + side reaches the inner
// square, which is traced the other way round; its winding cancels, so both nonzero and even-odd
// filling leave the clear square out.
gfx::Path qrcode_scan_view::camera_mask_with_size_with_x_with_y_with_big_size(float side, float x,
                                                                              float y, float size) {
    gfx::Path path;
    path.moveTo({0, 0});
    path.lineTo({size, 0});
    path.lineTo({size, size});
    path.lineTo({x + side, size});
    path.lineTo({x + side, y});
    path.lineTo({x, y});
    path.lineTo({x, y + side});
    path.lineTo({x + side, y + side});
    path.lineTo({x + side, size});
    path.lineTo({0, size});
    path.close();
    return path;
}

void qrcode_scan_view::camera_mask_view(float width, float statusBar, float r) {
    // The square is as tall as the screen is wide and sits right under the top bar; the scan frame
    // uses its coordinates.
    maskContainer_ = std::make_shared<ui::View>(gfx::Rect(0, statusBar + 88 * r, width, width));
    auto dim = std::make_shared<ui::View>(gfx::Rect(0, 0, width, width));
    dim->setBackgroundColor(gfx::Color::white(0, 0.6f));
    const float side = kSquare * r;
    // The clear square is centred, and since the container is square the same offset serves for y:
    // width 375 and rate 0.5 give side 220 and x = y = 77.5.
    const float x = (width - side) / 2;
    auto shape = fnd::make<ui::ShapeLayer>();
    shape->setFrame({0, 0, width, width});
    shape->setPath(camera_mask_with_size_with_x_with_y_with_big_size(side, x, x, width));
    // The opaque fill keeps the dimming only where the path is, so the clear square shows the
    // picture beneath.
    shape->setFillColor(gfx::Color::blackColor());
    dim->layer().setMask(shape);
    maskContainer_->addSubview(dim);

    maskContainer_->addSubview(picture({x + 1, x + 1, 439 * r, 439 * r}, "camera_scan_round.png"));
    const float corner = 32 * r;
    // Each 32-unit corner mark starts 29 units before the far edge, overhanging by 3: side 220 and
    // rate 0.5 give far 205.5 and a mark ending at 221.5.
    const float far = side - 29 * r;
    maskContainer_->addSubview(picture({x, x, corner, corner}, "camera_dimension_ul.png"));
    maskContainer_->addSubview(picture({x + far, x, corner, corner}, "camera_dimension_ur.png"));
    maskContainer_->addSubview(picture({x, x + far, corner, corner}, "camera_dimension_dl.png"));
    maskContainer_->addSubview(
        picture({x + far, x + far, corner, corner}, "camera_dimension_dr.png"));
    scanFrame_ = {x, x, side, side};
}

void qrcode_scan_view::camera_view(float width, float height, float statusBar, float r,
                                   const Actions& actions) {
    // Status bar 20, rate 0.5, width 375 and height 667 give top 439 and a panel 228 high.
    const float top = statusBar + 88 * r + width;
    const float panelHeight = height - top;
    bottomPanel_ = std::make_shared<ui::View>(gfx::Rect(0, top, width, panelHeight));

    // The hint area ends 160 units above the panel's end while the 161-unit flash bar starts 161
    // up, so they overlap by one unit.
    auto hintArea = std::make_shared<ui::View>(gfx::Rect(0, 0, width, panelHeight - 160 * r));
    hintArea->setBackgroundColor(gfx::Color::white(0, 0.6f));
    auto hint = std::make_shared<ui::Label>(gfx::Rect(0, 50 * r, width, 20));
    hint->setText("将取景框对准二维码，即可扫描.");
    hint->setTextAlignment(gfx::TextAlignment::Center);
    hint->setFont(gfx::Font::systemFont(28 * r));
    hint->setTextColor(gfx::Color::lightGrayColor());
    hint->setBackgroundColor(gfx::Color::clearColor());
    hintArea->addSubview(hint);
    bottomPanel_->addSubview(hintArea);

    auto bar = std::make_shared<ui::View>(gfx::Rect(0, panelHeight - 161 * r, width, 161 * r));
    bar->setBackgroundColor(gfx::Color::white(0, 0.85f));
    flashButton_ = pictureButton({width / 2 - 40 * r, 0, 80 * r, 160 * r}, "camera_open_flash.png",
                                 "camera_open_flash_over.png", actions.flash);
    bar->addSubview(flashButton_);
    bottomPanel_->addSubview(bar);
}

// Both states change together so the pressed picture matches the shown one.
void qrcode_scan_view::showFlashOn(bool on) {
    flashButton_->setImage_forState(
        gfx::Image::named(on ? "camera_close_flash.png" : "camera_open_flash.png"),
        ui::ControlState::Normal);
    flashButton_->setImage_forState(
        gfx::Image::named(on ? "camera_close_flash_over.png" : "camera_open_flash_over.png"),
        ui::ControlState::Highlighted);
}

}  // namespace zorvan
