/*
 * Sends URLs opened from outside to the partner SDK that owns them, or to the application's own
 * link handler. Weibo and QQ results are recognised by their configured prefixes first. After
 * that, `handleOpenURL` goes by prefix only, while `openURL` also uses the Alipay host and the
 * WeChat source application. The partner SDK object is process-wide and guarded by a mutex. It is
 * created with no-op defaults the first time it is asked for, unless `setSdk` has installed a
 * replacement.
 */
#include "app/partner_url_router.h"

#include <mutex>

#include "app/app_hooks.h"
#include "fnd/bundle.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "fnd/url.h"
#include "general/general_deal_fun.h"

namespace zorvan {

namespace {

std::mutex partnerSdkMutex;
std::shared_ptr<partner_sdk> partnerSdk;

// Posts the QQ share result the share channels observe.
void postQQShareResult(const std::string& url) {
    // A missing parameter reads as an empty string.
    auto value = [&url](const char* name) {
        return general_deal_fun::getParamValueFromUrl_paramName(url, name).value_or("");
    };
    std::string scheme = value("source_scheme");
    fnd::log::info("qq response %@", value("response"));
    bool success;
    std::string text;
    // For "mqqapi" sources success means "error" parses to 0; for any other source it means
    // "result" equals "complete".
    if (scheme == "mqqapi") {
        success = fnd::str::intValue(value("error")) == 0;
        text = success ? "分享成功" : "取消分享";
    } else {
        success = value("result") == "complete";
        text = success ? "分享成功" : "分享失败";
    }
    fnd::NotificationCenter::defaultCenter().postValue(
        success ? "notificationShareTencentSuccess" : "NotificationShareTencentFail", text);
}

std::string partnerUrlHost(const std::string& url) {
    auto parsed = fnd::URL::parse(url);
    // An unparseable URL yields an empty host, which matches neither Alipay host.
    return parsed ? parsed->host() : "";
}

// The Alipay result goes to the live payment command's alipay_result:.
void deliverAlipayResult(const nlohmann::json& result) {
    // Nothing is delivered when no payment command is cached under that key.
    if (auto command = app_main_cache_object("kShareDelegateAlipay"))
        command->performSelector("alipay_result:", result);
}

}  // namespace

void partner_url_router::setSdk(std::shared_ptr<partner_sdk> sdk) {
    std::lock_guard lock(partnerSdkMutex);
    partnerSdk = std::move(sdk);
}

partner_sdk& partner_url_router::sdk() {
    std::lock_guard lock(partnerSdkMutex);
    // Lazily creates the no-op default, so callers always get an object even when `setSdk` was
    // never called.
    if (!partnerSdk) partnerSdk = std::make_shared<partner_sdk>();
    return *partnerSdk;
}

std::string partner_url_router::weiboKey() {
    return fnd::Bundle::main().setting("partners/weibo_key");
}
std::string partner_url_router::qqId() {
    return fnd::Bundle::main().setting("partners/qq_id");
}
std::string partner_url_router::wechatId() {
    return fnd::Bundle::main().setting("partners/wechat_id");
}

std::optional<bool> partner_url_router::shareResult(const std::string& url) {
    std::string weibo = weiboKey(), qq = qqId();
    // An empty key is skipped, or the bare "wb" or "tencent" prefix would claim unrelated URLs.
    if (!weibo.empty() && fnd::str::hasPrefix(url, "wb" + weibo))
        return sdk().weiboHandleOpenURL(url, app_main_cache_object("kShareDelegateSinaWeibo"));
    if (!qq.empty() && fnd::str::hasPrefix(url, "tencent" + qq)) {
        // The share notification is posted only when the SDK reports QQ installed; the URL goes to
        // the SDK either way.
        if (sdk().qqIsInstalled()) postQQShareResult(url);
        return sdk().qqHandleOpenURL(url);
    }
    return std::nullopt;
}

bool partner_url_router::handleOpenURL(const std::string& url, const OwnLinkHandler& openOwnLink) {
    if (auto answer = shareResult(url)) return *answer;
    // Own links are consumed, returning true even without a handler.
    if (fnd::str::hasPrefix(url, "zorvan")) {
        if (openOwnLink) openOwnLink(url);
        return true;
    }
    // Anything left over is offered to WeChat, and its answer is returned as is.
    return sdk().wechatHandleOpenURL(url, app_main_cache_object("kShareDelegateWeChat"));
}

bool partner_url_router::openURL(const std::string& url, const std::string& sourceApplication,
                                 const OwnLinkHandler& openOwnLink) {
    if (auto answer = shareResult(url)) return *answer;
    std::string host = partnerUrlHost(url);
    // Alipay results are matched by host before the WeChat source check; both callbacks go to the
    // cached payment command.
    if (host == "safepay") {
        sdk().alipayProcessOrderWithPaymentResult(url, deliverAlipayResult);
    } else if (host == "platformapi") {
        sdk().alipayProcessAuthResult(url, deliverAlipayResult);
    } else if (sourceApplication.find("com.tencent.xin") != std::string::npos) {
        sdk().wechatHandleOpenURL(url, app_main_cache_object("kShareDelegateWeChat"));
        return true;
    } else if (fnd::str::hasPrefix(url, "zorvan")) {
        if (openOwnLink) openOwnLink(url);
    }
    // Everything not handled as a share result is reported as handled, including URLs nobody
    // recognised.
    return true;
}

}  // namespace zorvan
