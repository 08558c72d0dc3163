#include "sdk/alipay_sdk.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "sdk/callback_url.h"

namespace sdk {

namespace {

struct AlipayRecord {
    std::mutex mutex;
    std::vector<AlipaySDK::ProcessedURL> processed;
};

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

std::vector<AlipaySDK::ProcessedURL> AlipaySDK::processedURLs() {
    std::lock_guard lock(alipayRecord().mutex);
    return alipayRecord().processed;
}

void AlipaySDK::reset() {
    std::lock_guard lock(alipayRecord().mutex);
    alipayRecord().processed.clear();
}

}  // namespace sdk
