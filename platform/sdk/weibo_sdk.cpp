/*
 * Keeps one process-wide, mutex-guarded record of the Weibo library's debug flag, registered app
 * keys, handed-back URLs and the answer handleOpenURL returns. handleOpenURL records the URL under
 * the lock, then builds a WeiboResponse from the URL's "statusCode" value and calls the delegate
 * after the lock is released, so a delegate may call back in. reset restores every field to its
 * default.
 */
#include "sdk/weibo_sdk.h"

#include <mutex>
#include <nlohmann/json.hpp>

#include "sdk/callback_url.h"

namespace sdk {

namespace {

struct WeiboRecord {
    std::mutex mutex;
    bool debugMode = false;
    // Every registration is appended, duplicates included; registerApp never rejects one.
    std::vector<std::string> appKeys;
    std::vector<WeiboSDK::HandledURL> handled;
    bool answer = true;
};

WeiboRecord& weiboRecord() {
    static WeiboRecord r;
    return r;
}

}  // namespace

void WeiboSDK::enableDebugMode(bool enabled) {
    std::lock_guard lock(weiboRecord().mutex);
    weiboRecord().debugMode = enabled;
}

bool WeiboSDK::registerApp(const std::string& appKey) {
    std::lock_guard lock(weiboRecord().mutex);
    weiboRecord().appKeys.push_back(appKey);
    return true;
}

bool WeiboSDK::handleOpenURL(const std::string& url,
                             const std::shared_ptr<WeiboSDKDelegate>& delegate) {
    bool answer;
    {
        std::lock_guard lock(weiboRecord().mutex);
        // The delegate is stored weakly; hadDelegate keeps whether one was passed after it has
        // gone.
        weiboRecord().handled.push_back({url, delegate, delegate != nullptr});
        answer = weiboRecord().answer;
    }
    if (delegate) {
        WeiboResponse response;
        // When callbackInt finds no "statusCode", the response carries kStatusUnknown (-100).
        response.statusCode =
            callbackInt(callbackValues(url), "statusCode").value_or(kStatusUnknown);
        response.url = url;
        delegate->didReceiveWeiboResponse(response);
    }
    return answer;
}

bool WeiboSDK::debugMode() {
    std::lock_guard lock(weiboRecord().mutex);
    return weiboRecord().debugMode;
}

std::vector<std::string> WeiboSDK::registeredAppKeys() {
    std::lock_guard lock(weiboRecord().mutex);
    return weiboRecord().appKeys;
}

std::vector<WeiboSDK::HandledURL> WeiboSDK::handledURLs() {
    std::lock_guard lock(weiboRecord().mutex);
    return weiboRecord().handled;
}

void WeiboSDK::setHandleAnswer(bool answer) {
    std::lock_guard lock(weiboRecord().mutex);
    weiboRecord().answer = answer;
}

void WeiboSDK::reset() {
    std::lock_guard lock(weiboRecord().mutex);
    auto& r = weiboRecord();
    r.debugMode = false;
    r.appKeys.clear();
    r.handled.clear();
    r.answer = true;
}

}  // namespace sdk
