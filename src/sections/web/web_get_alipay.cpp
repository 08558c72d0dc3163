/*
 * Handles one Alipay payment for the page. execute decodes the order, records the payment number
 * and marks a payment as waiting. It then registers itself in MainCache and hands the order to the
 * SDK with a weakly bound alipay_result. alipay_result accepts one result per handed-over order.
 * It answers non-success codes at once, while successful results go to the service for
 * verification on a queue, and answer replies with the verified result.
 */
#include "sections/web/web_get_alipay.h"

#include "base/MainCache.h"
#include "base/upload/uploadlib/drosk/Base64.h"
#include "fnd/json.h"
#include "kit/general_fun.h"
#include "sdk/alipay_sdk.h"
#include "sections/web/net_work.h"
#include "sections/web/pay_verification.h"

namespace zorvan {

const fnd::SelectorTable& web_get_alipay::table() {
    // Lets the result arrive by the selector name "alipay_result:" as well as through the bound
    // callback.
    static const fnd::SelectorTable t =
        fnd::SelectorTable().add("alipay_result:", &web_get_alipay::alipay_result);
    return t;
}

void web_get_alipay::execute() {
    auto unescaped = general_fun::URLDecodedString(param("alipayparams"));
    // Handed on unchanged: the order is the service's, signed for Alipay.
    const std::string order = Base64::decodeString(unescaped.value_or(""));
    if (has("payment_no")) tbPayNo_ = param("payment_no");
    waiting_ = true;
    MainCache::sharedMainCache()->setObject_forKey(self(), MainCache::kShareDelegateAlipay);
    sdk::AlipaySDK::payOrder_fromScheme_callback(
        order, kReturnScheme,
        fnd::bindWeak(self<web_get_alipay>(), &web_get_alipay::alipay_result));
}

std::string web_get_alipay::result_for_status(const std::string& status) {
    // For example, "6001" maps to "-4", and an unlisted or empty status gives "0".
    if (status == "6002") return "-2";
    if (status == "4000") return "-3";
    if (status == "6001") return "-4";
    return "0";
}

std::string web_get_alipay::return_data_for(const nlohmann::json& result) {
    // A result that is not an object still yields {"memo": {}}.
    nlohmann::json copy = result.is_object() ? result : nlohmann::json::object();
    if (auto found = copy.find("resultStatus"); found != copy.end()) {
        nlohmann::json status = *found;
        copy.erase(found);
        copy["ResultStatus"] = status;
    }
    return general_fun::get_json_from_obj({{"memo", copy}}).value_or("{}");
}

void web_get_alipay::alipay_result(const nlohmann::json& result) {
    if (!waiting_) return;
    // Cleared before anything else, so a second result for the same order returns at the check
    // above.
    waiting_ = false;
    const std::string status = result.is_object() ? fnd::json::text(result, "resultStatus") : "";
    if (status != kSucceeded) {
        answer(result_for_status(status));
        return;
    }
    pay_verification::run(
        kQueueName,
        [data = return_data_for(result)] {
            return net_work::net_work_kuaijie_app_with_type(data, "0");
        },
        [self = self<web_get_alipay>()](const std::string& verified) { self->answer(verified); });
}

void web_get_alipay::answer(const std::string& result) {
    // Without a payment number the page still learns the outcome.
    nlohmann::json reply = {{"result", result}};
    if (tbPayNo_) reply["payment_no"] = *tbPayNo_;
    web_obj_temp::reply(reply);
}

}  // namespace zorvan
