/*
 * Keeps one process-wide record, under one mutex: the processed result URLs, the orders handed
 * over, the last pay callback and the pay partner. The process calls record the URL and then call
 * the callback with callbackValues(url). payOrder_fromScheme_callback records the order, keeps the
 * callback and forwards the order to the partner. Callbacks and the partner run after the lock is
 * released, so they may call back into AlipaySDK without deadlocking.
 */
#include "sdk/alipay_sdk.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "sdk/callback_url.h"

namespace sdk {

namespace {

struct AlipayRecord {
    std::mutex mutex;
    std::vector<AlipaySDK::ProcessedURL> processed;
    std::vector<AlipaySDK::PayOrder> orders;
    AlipaySDK::CompletionBlock lastCallback;
    AlipaySDK::PayPartner partner;
};

// A function-local static, built once on first use; C++11 makes that initialisation thread safe.
AlipayRecord& alipayRecord() {
    static AlipayRecord r;
    return r;
}

void processAlipayURL(AlipaySDK::ProcessedURL::Kind kind, const std::string& url,
                      const AlipaySDK::CompletionBlock& callback) {
    {
        std::lock_guard lock(alipayRecord().mutex);
        alipayRecord().processed.push_back({kind, url});
    }
    if (callback) callback(callbackValues(url));
}

}  // namespace

void AlipaySDK::processOrderWithPaymentResult(const std::string& url, CompletionBlock callback) {
    processAlipayURL(ProcessedURL::Kind::Payment, url, callback);
}

void AlipaySDK::processAuthResult(const std::string& url, CompletionBlock callback) {
    processAlipayURL(ProcessedURL::Kind::Authorisation, url, callback);
}

void AlipaySDK::payOrder_fromScheme_callback(const std::string& orderString,
                                             const std::string& scheme, CompletionBlock callback) {
    PayPartner partner;
    {
        std::lock_guard lock(alipayRecord().mutex);
        alipayRecord().orders.push_back({orderString, scheme});
        alipayRecord().lastCallback = std::move(callback);
        // Copied under the lock, so a setPayPartner or reset on another thread cannot destroy it
        // while it runs.
        partner = alipayRecord().partner;
    }
    if (partner) partner(orderString, scheme);
}

void AlipaySDK::setPayPartner(PayPartner partner) {
    std::lock_guard lock(alipayRecord().mutex);
    alipayRecord().partner = std::move(partner);
}

std::vector<AlipaySDK::PayOrder> AlipaySDK::payOrders() {
    std::lock_guard lock(alipayRecord().mutex);
    return alipayRecord().orders;
}

std::vector<AlipaySDK::ProcessedURL> AlipaySDK::processedURLs() {
    std::lock_guard lock(alipayRecord().mutex);
    return alipayRecord().processed;
}

// Clears the partner too, so later orders are only recorded.
void AlipaySDK::reset() {
    std::lock_guard lock(alipayRecord().mutex);
    alipayRecord().processed.clear();
    alipayRecord().orders.clear();
    alipayRecord().lastCallback = nullptr;
    alipayRecord().partner = nullptr;
}

}  // namespace sdk
