/*
 * Shows a QR scanner chosen by system version and answers the page through the scanner's delegate
 * callbacks. A scanned text replies with code "0000", and a cancel replies with "1000". A scanned
 * card is passed to the web delegate as a URL with its wifi text. The check-in entry runs a script
 * that navigates the page.
 */
#include "sections/web/web_get_qrcode.h"

#include "fnd/str.h"
#include "kit/share/QRCodeScan.h"
#include "kit/share/qrcode_ios_seven_scane.h"
#include "ui/screen.h"
#include "ui/view_controller.h"

namespace zorvan {

void web_get_qrcode::execute() {
    auto root = root_view();
    // Without a root screen there is nowhere to show a scanner, and nothing is replied.
    if (!root) return;
    // The scanners receive this command through the `qrcode_delegate` base.
    auto me = std::dynamic_pointer_cast<qrcode_delegate>(self());
    // The version text is read as a number. For example, "6.1" gives 6.1, which is at most 6.999
    // and takes the older scanner; "7.0" presents the camera scanner modally.
    if (fnd::str::doubleValue(ui::Screen::main().systemVersion()) <= 6.999) {
        auto scan = fnd::make<QRCodeScan>();
        scan->setDelegate(me);
        root->view()->addSubview(scan->view());
        scan->presentScanViewController();
        return;
    }
    auto scanner = fnd::make<qrcode_ios_seven_scane>();
    scanner->setDelegate(me);
    root->presentViewController_animated_completion(scanner, true, nullptr);
}

void web_get_qrcode::qrcode_back_with_result(const std::string& text) {
    reply({{"code", "0000"}, {"scanresult", text}});
}

void web_get_qrcode::qrcode_cancel() {
    reply({{"code", "1000"}});
}

void web_get_qrcode::qrcode_back_with_load_url_with_wifi(const std::string& url,
                                                         const std::string& wifi) {
    // Keeps this command alive while the delegate loads the URL.
    auto keep = self<web_get_qrcode>();
    fnd::withDelegate(web_temp_delegate(),
                      [&](auto& d) { d.web_get_obj_with_url_with_wifi(url, wifi); });
}

void web_get_qrcode::qrcode_back_with_data() {
    // Only moves the page by script; no reply is sent.
    runScript("_AppCallJSFunc('web_nav_page',{url:'mine/checkins',type:''});");
}

}  // namespace zorvan
