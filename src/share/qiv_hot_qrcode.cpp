/*
 * Runs the home screen's scan overlay on a clear full-screen view. The overlay keeps itself alive
 * through self_ until finish, which removes the view and gives self_ up. No delegate call is made,
 * so a cancelled scan reaches the delegate as nothing.
 */
#include "share/qiv_hot_qrcode.h"

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "ui/screen.h"

namespace zorvan {

void qiv_hot_qrcode::init() {
    view_ = fnd::make<ui::View>(ui::Screen::main().bounds());
    view_->setBackgroundColor(gfx::Color::clearColor());
}

void qiv_hot_qrcode::show_qrcode() {
    if (self_) return;  // one scan at a time
    self_ = self<qiv_hot_qrcode>();
    fnd::dispatch::after(kCancelDelay, [weak = weakSelf<qiv_hot_qrcode>()] {
        if (auto strong = weak.lock()) strong->finish();
    });
}

void qiv_hot_qrcode::finish() {
    if (view_) view_->removeFromSuperview();
    fnd::RunLoop::releaseLater(std::move(self_));
}

}  // namespace zorvan
