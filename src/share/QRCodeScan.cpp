/*
 * Runs the camera-less scanner for systems before version 7. init builds a black full-screen view,
 * presentScanViewController keeps the object alive through self_ and schedules finish, and finish
 * removes the view, reports qrcode_cancel and gives self_ up.
 */
#include "share/QRCodeScan.h"

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "ui/screen.h"

namespace zorvan {

void QRCodeScan::init() {
    view_ = fnd::make<ui::View>(ui::Screen::main().bounds());
    view_->setBackgroundColor(gfx::Color::blackColor());
}

void QRCodeScan::presentScanViewController() {
    // A non-empty self_ marks a scan in progress, so a second call while one runs is ignored.
    if (self_) return;  // one scan at a time
    self_ = self<QRCodeScan>();
    fnd::dispatch::after(kCancelDelay, [weak = weakSelf<QRCodeScan>()] {
        if (auto strong = weak.lock()) strong->finish();
    });
}

void QRCodeScan::finish() {
    if (view_) view_->removeFromSuperview();
    fnd::withDelegate(delegate_, [](qrcode_delegate& d) { d.qrcode_cancel(); });
    // Moving self_ out leaves it empty, so a later presentScanViewController starts a new scan.
    fnd::RunLoop::releaseLater(std::move(self_));
}

}  // namespace zorvan
