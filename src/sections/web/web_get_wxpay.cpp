/*
 * Drives a WeChat payment. It checks that WeChat is installed, builds the pay request from the
 * page's parameters, and registers itself in MainCache so the payment response reaches `onResp`.
 * Non-success results reply immediately. A success is confirmed by the service through
 * `pay_verification` before the reply. `waiting_` ensures at most one answer per hand-over.
 */
#include "sections/web/web_get_wxpay.h"

#include "base/MainCache.h"
#include "fnd/str.h"
#include "kit/create_active_factory.h"
#include "sections/web/net_work.h"
#include "sections/web/pay_verification.h"

namespace zorvan {

void web_get_wxpay::execute() {
    // Without WeChat, the user sees an alert and the page gets no reply.
    if (!sdk::WXApi::isWXAppInstalled()) {
        create_active_factory::showAlterWithTitle(kNotInstalled);
        return;
    }
    // No request is built unless there are parameters and a "payment_no".
    if (!hasParameters() || !has("payment_no")) return;
    payNo_ = param("payment_no");
    sdk::PayReq request;
    request.openID = param("appid");
    request.partnerId = param("partnerid");
    request.prepayId = param("prepayid");
    request.nonceStr = param("noncestr");
    // The timestamp text is read as an int and then cast to unsigned, as the request field
    // requires.
    request.timeStamp = static_cast<unsigned int>(fnd::str::intValue(param("timestamp")));
    request.package = param("package");
    request.sign = param("sign");
    // Waiting before the hand-over: the partner may answer at once.
    waiting_ = true;
    MainCache::sharedMainCache()->setObject_forKey(self(), MainCache::kShareDelegateWeChat);
    if (!sdk::WXApi::safeSendReq(request)) {
        // On a failed send, the registration is removed only if it still points at this command,
        // so a later payment's registration stays in place.
        waiting_ = false;
        if (MainCache::sharedMainCache()->objectForKey(MainCache::kShareDelegateWeChat) == self())
            MainCache::sharedMainCache()->removeObjectForKey(MainCache::kShareDelegateWeChat);
    }
}

void web_get_wxpay::onResp(const sdk::WXResponse& response) {
    // Non-pay responses, and responses with no payment waiting, are ignored. Clearing `waiting_`
    // makes a repeated response do nothing.
    if (!response.isPayResp() || !waiting_) return;
    waiting_ = false;
    // Success maps to "4", a user cancel to "-4" and any other error to "-3".
    const char* code = response.errCode == sdk::WXApi::kErrSuccess      ? "4"
                       : response.errCode == sdk::WXApi::kErrUserCancel ? "-4"
                                                                        : "-3";
    wx_pay_result(code);
}

void web_get_wxpay::wx_pay_result(const std::string& code) {
    if (code != "4") {
        reply({{"payment_no", payNo_}, {"result", code}});
        return;
    }
    // `payNo` is captured by value for the query. The completion holds the command strongly, so it
    // lives until the service's status has been replied.
    pay_verification::run(
        kQueueName, [payNo = payNo_] { return net_work::net_work_weixin_pay_no(payNo); },
        [self = self<web_get_wxpay>()](const std::string& status) {
            self->reply({{"payment_no", self->payNo_}, {"result", status}});
        });
}

}  // namespace zorvan
