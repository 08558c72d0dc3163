#pragma once

#include <string>

namespace zorvan {

// What a QR scanner tells the screen that opened it; all optional.
class qrcode_delegate {
  public:
    virtual ~qrcode_delegate() = default;
    // A scanned web address.
    virtual void qrcode_back_with_result(const std::string& /*text*/) {}
    // A scanned card code, turned into an application link and its Wi-Fi twin.
    virtual void qrcode_back_with_load_url_with_wifi(const std::string& /*url*/,
                                                     const std::string& /*wifi*/) {}
    // The number-code entry was chosen.
    virtual void qrcode_back_with_data() {}
    virtual void qrcode_cancel() {}
};

}  // namespace zorvan
