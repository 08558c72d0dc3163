#pragma once

#include <string>

#include "kit/share/qrcode_delegate.h"
#include "kit/web_obj_temp.h"

namespace zorvan {

// "drosk.kitrel.function.qrcodescan": a QR scanner over the page (the older one below system
// version 7, else the camera scanner presented modally). A scanned text is answered as
// {"code": "0000", "scanresult"}, a cancel as {"code": "1000"}; a scanned card loads its page;
// the number-code entry moves the page to its check-in list.
class web_get_qrcode : public web_get_obj_view_ctl_temp, public qrcode_delegate {
  public:
    void execute() override;
    void qrcode_back_with_result(const std::string& text) override;
    void qrcode_back_with_load_url_with_wifi(const std::string& url,
                                             const std::string& wifi) override;
    void qrcode_back_with_data() override;
    void qrcode_cancel() override;
};

}  // namespace zorvan
