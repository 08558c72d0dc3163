#pragma once

#include <string>

#include "kit/web_obj_temp.h"
#include "sdk/wx_api.h"

namespace zorvan {

// "drosk.kitrel.function.wxpay": hands the service-signed order to WeChat, waits in MainCache
// under "kShareDelegateWeChat" for the payment result, has the service confirm a success and
// replies {"payment_no", "result"} (the service's "status"; "-2" unconfirmed, "-3" failed, "-4"
// cancelled). Answers once per payment handed over: a result URL with no payment waiting
// changes nothing. Main thread only.
class web_get_wxpay : public web_get_obj_temp, public sdk::WXApiDelegate {
  public:
    static constexpr const char* kNotInstalled = "本机没有安装微信客户端";
    static constexpr const char* kQueueName = "wxpay_result";

    void execute() override;
    void onResp(const sdk::WXResponse& response) override;
    // "4" (paid: confirmed by the service first) or the result to reply at once.
    void wx_pay_result(const std::string& code);

    const std::string& pay_no() const { return payNo_; }

  private:
    std::string payNo_;
    bool waiting_ = false;
};

}  // namespace zorvan
