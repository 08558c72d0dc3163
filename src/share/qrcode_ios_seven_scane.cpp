/*
 * Is the scanner for systems from version 7 without a camera. Each time it appears, it schedules
 * cancel kCancelDelay later, which dismisses it and reports qrcode_cancel.
 */
#include "share/qrcode_ios_seven_scane.h"

#include "fnd/dispatch.h"
#include "ui/view.h"

namespace zorvan {

void qrcode_ios_seven_scane::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::blackColor());
}

void qrcode_ios_seven_scane::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    // The weak capture lets a controller that is gone before the delay ends skip the cancel
    // instead of being kept alive.
    fnd::dispatch::after(kCancelDelay, [weak = weakSelf<qrcode_ios_seven_scane>()] {
        if (auto strong = weak.lock()) strong->cancel();
    });
}

void qrcode_ios_seven_scane::cancel() {
    // keep holds the controller until the delegate has been told, even if dismissing drops the
    // last other owner.
    auto keep = self<qrcode_ios_seven_scane>();
    dismissViewControllerAnimated_completion(true, nullptr);
    fnd::withDelegate(delegate_, [](qrcode_delegate& d) { d.qrcode_cancel(); });
}

}  // namespace zorvan
