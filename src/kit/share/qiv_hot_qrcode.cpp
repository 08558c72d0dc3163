/*
 * Runs one QR-code scan. show_qrcode holds the controller through self_ and opens a scanner with
 * this controller as its delegate. The scanner's callbacks hand a link to the delegate, or none,
 * and then schedule release. delay_release removes the view and drops self_, which ends the flow;
 * only after that can show_qrcode start another scan.
 */
#include "kit/share/qiv_hot_qrcode.h"

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "kit/base_model_nav_ctl.h"
#include "kit/share/QRCodeScan.h"
#include "kit/share/qrcode_ios_seven_scane.h"
#include "ui/screen.h"
#include "ui/view.h"

namespace zorvan {

void qiv_hot_qrcode::loadView() {
    auto view = fnd::make<ui::View>(ui::Screen::main().bounds());
    view->setBackgroundColor(gfx::Color::clearColor());
    setView(view);
}

void qiv_hot_qrcode::show_qrcode() {
    if (self_) return;  // one scan per flow
    self_ = self<qiv_hot_qrcode>();
    auto me = self<qiv_hot_qrcode>();
    // On system 7 or later the scanner is presented modally; earlier systems get QRCodeScan's view
    // added to this controller's view.
    if (ui::Screen::main().systemMajorVersion() >= 7) {
        auto scan = std::make_shared<qrcode_ios_seven_scane>();
        scan->init();
        scan->setDelegate(me);
        presentViewController_animated_completion(scan, true, nullptr);
        // A flow whose view is on no screen cannot show a scanner: the scan ends unanswered.
        if (presentedViewController() != scan) qrcode_cancel();
        return;
    }
    auto scan = fnd::make<QRCodeScan>();
    scan->init();
    scan->setDelegate(me);
    view()->addSubview(scan->view());
    scan->presentScanViewController();
}

void qiv_hot_qrcode::handOver(const std::string& link) {
    fnd::withDelegate(delegate_,
                      [&link](qiv_hot_qrcode_delegate& d) { d.qiv_hot_qrcode_with_url(link); });
}

void qiv_hot_qrcode::releaseAfter(double seconds) {
    // The lambda holds its own strong reference, so the controller lasts through the delay.
    fnd::dispatch::after(seconds, [me = self<qiv_hot_qrcode>()] { me->delay_release(); });
}

void qiv_hot_qrcode::qrcode_back_with_data() {
    handOver(base_model_nav_ctl::web_base_url() + kCheckInPage);
    releaseAfter(kReleaseDelay);
}

void qiv_hot_qrcode::qrcode_back_with_load_url_with_wifi(const std::string& url,
                                                         const std::string& wifi) {
    auto network = NetworkUnit::sharedInstance();
    // With Wi-Fi the wifi link is handed over. Otherwise a working network gets the url, and with
    // no network nothing is handed over; release is still scheduled in every case.
    if (network->isWifiEnable())
        handOver(wifi);
    else if (!network->isNetworkDisable())
        handOver(url);
    releaseAfter(kCardReleaseDelay);
}

void qiv_hot_qrcode::qrcode_cancel() {
    releaseAfter(kReleaseDelay);
}

void qiv_hot_qrcode::delay_release() {
    // The view is removed only if it is already loaded, so this never builds it. self_ is passed
    // to RunLoop::releaseLater instead of being reset here, and a second call finds self_ empty
    // and skips that step.
    if (isViewLoaded()) view()->removeFromSuperview();
    if (self_) fnd::RunLoop::releaseLater(std::move(self_));
}

}  // namespace zorvan
