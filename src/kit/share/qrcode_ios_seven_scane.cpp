#include "kit/share/qrcode_ios_seven_scane.h"

#include "kit/create_active_factory.h"
#include "kit/share/qrcode_camera_frames.h"
#include "kit/share/qrcode_scan_text.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

// The whole screen from the start: the bottom panel takes what the camera square leaves.
void qrcode_ios_seven_scane::loadView() {
    setView(fnd::make<ui::View>(ui::Screen::main().bounds()));
}

void qrcode_ios_seven_scane::viewDidLoad() {
    QVStatisticsViewControllerBase::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(gfx::Color::blackColor());
    const gfx::Rect bounds = root->bounds();
    auto weak = weakSelf<qrcode_ios_seven_scane>();
    scanView_ = std::make_unique<qrcode_scan_view>(
        bounds.width(), bounds.height(), ui::Screen::main().statusBarHeight(), kRate,
        qrcode_scan_view::Actions{fnd::bindWeak(weak, &qrcode_ios_seven_scane::backAction),
                                  fnd::bindWeak(weak, &qrcode_ios_seven_scane::data_btn),
                                  fnd::bindWeak(weak, &qrcode_ios_seven_scane::open_flash)});

    // The camera picture stands for the preview layer, lowest of all.
    preview_ = std::make_shared<ui::ImageView>(bounds);
    preview_->setContentMode(ui::ContentMode::ScaleAspectFill);
    preview_->setClipsToBounds(true);
    root->addSubview(preview_);
    root->addSubview(scanView_->bottomPanel());
    root->addSubview(scanView_->topBar());
    setBackButton(scanView_->backButton());
    auto container = scanView_->maskContainer();
    const float w = bounds.width();
    lineView_ = std::make_shared<ui::ImageView>(
        gfx::Rect(w / 2 - 220 * kRate, w / 2 - 220 * kRate, 440 * kRate, 26 * kRate));
    lineView_->setImage(gfx::Image::named("camera_dimension_scan_bar.png"));
    container->addSubview(lineView_);
    root->addSubview(container);

    // The timer stops itself once the scanner is gone, even when it was never presented.
    timer_ = fnd::Timer::scheduled(kTick, true, weak, &qrcode_ios_seven_scane::animate_view);
}

void qrcode_ios_seven_scane::viewWillAppear(bool animated) {
    (void)animated;  // the base's handler is not run here
    setupCamera();
}

void qrcode_ios_seven_scane::setupCamera() {
    hasInput_ = qrcode_camera_frames::available();
    if (!hasInput_) create_active_factory::showAlterWithTitle(kNoCameraNotice);
    sessionRunning_ = true;  // also after the notice: an empty session
}

void qrcode_ios_seven_scane::animate_view() {
    if (!lineView_ || !lineView_->superview()) return;
    const float w = view()->bounds().width();
    const float top = w / 2 - 220 * kRate;
    const float bottom = w / 2 + 220 * kRate;
    num_ += upOrdown_ ? -1 : 1;
    lineView_->setFrame({top, top + 2.0f * num_, 440 * kRate, 26 * kRate});
    if (!upOrdown_ && lineView_->frame().maxY() >= bottom) upOrdown_ = true;
    if (upOrdown_ && lineView_->frame().y() <= top) upOrdown_ = false;

    if (++ticks_ % kFramesPerRead != 0 || !sessionRunning_ || !hasInput_ || leaving_) return;
    auto frame = qrcode_camera_frames::next();
    if (!frame.picture) return;
    preview_->setImage(frame.picture);
    didReadText(frame.texts.empty() ? std::string() : frame.texts.front());
}

void qrcode_ios_seven_scane::didReadText(const std::string& text) {
    if (leaving_ || !sessionRunning_ || !qrcode_scan_text::isWebText(text)) return;
    // The first accepted text stops the session, so later frames deliver nothing.
    hasInput_ = false;
    sessionRunning_ = false;
    if (auto link = qrcode_scan_text::cardLink(text)) {
        leave([link = *link](qrcode_delegate& d) {
            d.qrcode_back_with_load_url_with_wifi(link, link);
        });
    } else {
        leave([text](qrcode_delegate& d) { d.qrcode_back_with_result(text); });
    }
}

void qrcode_ios_seven_scane::backAction() {
    leave([](qrcode_delegate& d) { d.qrcode_cancel(); });
}

void qrcode_ios_seven_scane::data_btn() {
    leave([](qrcode_delegate& d) { d.qrcode_back_with_data(); });
}

void qrcode_ios_seven_scane::open_flash() {
    // The camera stand-in has no torch: a device without one leaves the button as it is.
}

void qrcode_ios_seven_scane::leave(std::function<void(qrcode_delegate&)> tell) {
    if (leaving_) return;
    leaving_ = true;
    auto keep = self<qrcode_ios_seven_scane>();
    auto done = [keep, tell = std::move(tell)] {
        if (keep->timer_) keep->timer_->invalidate();
        fnd::withDelegate(keep->delegate_, tell);
    };
    if (presentingViewController())
        dismissViewControllerAnimated_completion(true, done);
    else
        done();  // never presented: nothing to dismiss
}

}  // namespace zorvan
