#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace sdk {

// Stand-in of the Alipay client library's result processing. The Alipay application returns
// to this one with a URL whose query (or fragment) carries the result dictionary, usually as
// percent-escaped JSON; the processing calls hand that dictionary (see callbackValues) to the
// callback, at once on the calling thread. Every processed URL is recorded. Thread safe.
class AlipaySDK {
  public:
    using CompletionBlock = std::function<void(const nlohmann::json& resultDic)>;

    // A payment's result ("safepay" URLs).
    static void processOrderWithPaymentResult(const std::string& url, CompletionBlock callback);
    // An authorisation's result ("platformapi" URLs).
    static void processAuthResult(const std::string& url, CompletionBlock callback);

    // Hands a signed order to the Alipay application, which reopens this one with a "safepay"
    // URL of the given scheme. Recorded; the callback is kept for a payment finished without
    // the application and is not called by the stand-in. The order goes to the partner (see
    // setPayPartner).
    static void payOrder_fromScheme_callback(const std::string& orderString,
                                             const std::string& scheme, CompletionBlock callback);
    // Stands in for the Alipay application: called, outside any lock, with each order and the
    // return scheme. None by default.
    using PayPartner =
        std::function<void(const std::string& orderString, const std::string& scheme)>;
    static void setPayPartner(PayPartner partner);
    struct PayOrder {
        std::string orderString;
        std::string scheme;
    };
    static std::vector<PayOrder> payOrders();

    // What tests read.
    struct ProcessedURL {
        enum class Kind { Payment, Authorisation };
        Kind kind = Kind::Payment;
        std::string url;
    };
    static std::vector<ProcessedURL> processedURLs();
    static void reset();
};

}  // namespace sdk
