/*
 * Drives the scanner's life. presentScanViewController builds the reader over the scanner's view
 * and starts a repeating timer. readFrame shows each camera frame and passes its first text to
 * didReadText. Every exit (a read link, the data button, cancel) goes through close. The scanner
 * holds itself in self_ from presentation until close, and closed_ turns every later call into a
 * no-op.
 */
#include "kit/share/QRCodeScan.h"

#include "fnd/run_loop.h"
#include "kit/general_fun.h"
#include "kit/share/qrcode_camera_frames.h"
#include "kit/share/qrcode_scan_text.h"
#include "ui/screen.h"

namespace zorvan {

void QRCodeScan::init() {
    // The scale against a 640-wide design: a screen 320 points wide gives 0.5, and 750 gives about
    // 1.17. It replaces the 0.5 default before the scan view is built with it.
    rate_ = ui::Screen::main().bounds().width() / 640;
    url_.clear();
}

void QRCodeScan::loadView() {
    setView(fnd::make<ui::View>(ui::Screen::main().bounds()));
}

void QRCodeScan::viewDidAppear(bool animated) {
    if (isViewHadAppear_) return;
    isViewHadAppear_ = true;
    QVStatisticsViewControllerBase::viewDidAppear(animated);
}

void QRCodeScan::presentScanViewController() {
    if (self_ || closed_) return;  // one reader per scanner
    // Held until close, because the buttons and the timer reach the scanner only through weak
    // bindings. Without this the scanner could go away while the reader is on screen.
    self_ = self<QRCodeScan>();
    auto root = view();
    const gfx::Rect bounds = root->bounds();
    auto weak = weakSelf<QRCodeScan>();
    scanView_ = std::make_unique<qrcode_scan_view>(
        bounds.width(), bounds.height(), ui::Screen::main().statusBarHeight(), rate_,
        qrcode_scan_view::Actions{fnd::bindWeak(weak, &QRCodeScan::imagePickerControllerDidCancel),
                                  fnd::bindWeak(weak, &QRCodeScan::data_btn),
                                  fnd::bindWeak(weak, &QRCodeScan::open_flash)});

    // The reader: the camera picture, the bottom panel as its overlay, then the top bar and the
    // mask container over it.
    reader_ = std::make_shared<ui::View>(bounds);
    reader_->setBackgroundColor(gfx::Color::blackColor());
    preview_ = std::make_shared<ui::ImageView>(reader_->bounds());
    preview_->setContentMode(ui::ContentMode::ScaleAspectFill);
    preview_->setClipsToBounds(true);
    reader_->addSubview(preview_);
    reader_->addSubview(scanView_->bottomPanel());
    reader_->addSubview(scanView_->topBar());
    setBackButton(scanView_->backButton());
    reader_->addSubview(scanView_->maskContainer());
    maskAnimateView_ = scanView_->maskContainer();
    scanFrame_ = scanView_->scanFrame();
    flashMode_ = kFlashOff;
    root->addSubview(reader_);
    general_fun::show_progress_in_view_with_frame(maskAnimateView_, scanFrame_);

    // Repeats every 0.1 s through a weak binding; close invalidates it, and readFrame also returns
    // once closed_ is set.
    frameTimer_ = fnd::Timer::scheduled(kFrameInterval, true, weak, &QRCodeScan::readFrame);
}

void QRCodeScan::readFrame() {
    if (closed_) return;
    auto frame = qrcode_camera_frames::next();
    // No frame yet: nothing is shown and nothing is read this tick.
    if (!frame.picture) return;
    preview_->setImage(frame.picture);
    // Only the first text of a frame is looked at; the others wait for later frames.
    if (!frame.texts.empty()) didReadText(frame.texts.front());
}

void QRCodeScan::didReadText(const std::string& text) {
    if (closed_ || !self_) return;
    // A share card code is tried before the web test. url_ is set only for web texts, so a card
    // link leaves it unchanged.
    if (auto link = qrcode_scan_text::cardLink(text)) {
        close(Closing::CardLink, *link);
    } else if (qrcode_scan_text::isWebText(text)) {
        url_ = text;
        close(Closing::Result, text);
    }
    // Anything else: the reader stays and keeps reading.
}

void QRCodeScan::data_btn() {
    close(Closing::Data, {});
}

void QRCodeScan::imagePickerControllerDidCancel() {
    close(Closing::Cancel, {});
}

void QRCodeScan::open_flash() {
    if (!scanView_) return;
    // Negation swaps kFlashOff (-1) and kFlashOn (1), so starting from off each tap alternates on,
    // off, on.
    flashMode_ = -flashMode_;
    scanView_->showFlashOn(flashMode_ == kFlashOn);
}

void QRCodeScan::close(Closing how, const std::string& text) {
    if (closed_ || !self_) return;
    // Set before any delegate call, so a delegate that calls back into a button or didReadText
    // finds the scanner closed and nothing is reported twice.
    closed_ = true;
    // The self-reference moves to a local so the scanner outlives the delegate calls and the
    // teardown below.
    auto keep = std::move(self_);
    // Stopped before reporting so no frame arrives during teardown.
    if (frameTimer_) frameTimer_->invalidate();
    switch (how) {
        case Closing::Result:
            fnd::withDelegate(delegate_,
                              [&](qrcode_delegate& d) { d.qrcode_back_with_result(text); });
            break;
        case Closing::CardLink:
            fnd::withDelegate(delegate_, [&](qrcode_delegate& d) {
                // The card link is given to the delegate as both arguments.
                d.qrcode_back_with_load_url_with_wifi(text, text);
            });
            break;
        case Closing::Data:
            fnd::withDelegate(delegate_, [](qrcode_delegate& d) { d.qrcode_back_with_data(); });
            break;
        case Closing::Cancel:
            fnd::withDelegate(delegate_, [](qrcode_delegate& d) { d.qrcode_cancel(); });
            break;
    }
    // Teardown runs after the report: the progress in the mask is dismissed, the reader and its
    // screen are dropped, and the scanner's view leaves its parent.
    general_fun::dismiss_progress_in_view(maskAnimateView_);
    view()->setHidden(true);
    reader_->removeFromSuperview();
    reader_.reset();
    scanView_.reset();
    view()->removeFromSuperview();
    // The last strong self-reference goes to the run loop rather than ending here, since
    // readFrame, didReadText or a button action may still be on the stack.
    fnd::RunLoop::releaseLater(std::move(keep));
}

}  // namespace zorvan
