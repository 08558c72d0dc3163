#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// The service's confirmation of a payment: a GET over HTTPS on the account host, tried up to
// three times. Blocks the calling thread (never the main thread) for up to 15 seconds a try.
class net_work : public fnd::Object {
  public:
    static constexpr const char* kWeChatVerifyPath = "/ecpay/tenpay_wxapp_return_verify.php";
    static constexpr const char* kAlipayVerifyPath = "/ecpay/alipay_purse_return_verify.php";
    // What a payment the library reported successful gives when no try got a "status".
    static constexpr const char* kUnverified = "-2";
    static constexpr int kTries = 3;
    static constexpr double kTimeoutSeconds = 15;

    // The service's "status" for the WeChat payment number, else kUnverified.
    static std::string net_work_weixin_pay_no(const std::string& payNo);
    // The service's "status" for the Alipay result data (JSON text) of the payment type, else
    // kUnverified.
    static std::string net_work_kuaijie_app_with_type(const std::string& returnData,
                                                      const std::string& type);
    // The JSON object of the text; null when it is none.
    static nlohmann::json json_with_str(const std::string& text);
};

}  // namespace zorvan
