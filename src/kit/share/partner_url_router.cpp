/*
 * Sorts the URLs other applications open back into this one. shareResult checks Weibo and then QQ
 * by prefix, and each check is skipped when its setting is empty; both entry points try it first.
 * After that, handleOpenURL takes the application's own links and gives everything else to WeChat.
 * openURL instead sorts by host for Alipay, by source application for WeChat, and finally own
 * links. Each partner library receives the object MainCache keeps under that partner's key, cast
 * to the library's delegate type.
 */
#include "kit/share/partner_url_router.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "base/MainCache.h"
#include "base/notification_names.h"
#include "fnd/bundle.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/str.h"
#include "fnd/url.h"
#include "kit/general_deal_fun.h"
#include "sdk/alipay_sdk.h"
#include "sdk/qq_api_interface.h"
#include "sdk/weibo_sdk.h"
#include "sdk/wx_api.h"

namespace zorvan {

namespace {

// The live share or payment object kept under the key, as the library's delegate type (none
// when nothing is kept or the object does not take that library's results).
template <class Delegate>
std::shared_ptr<Delegate> cachedDelegate(const char* key) {
    return std::dynamic_pointer_cast<Delegate>(MainCache::sharedMainCache()->objectForKey(key));
}

bool handWeChatResult(const std::string& url) {
    return sdk::WXApi::handleOpenURL(
        url, cachedDelegate<sdk::WXApiDelegate>(MainCache::kShareDelegateWeChat));
}

// Posts the QQ share result the share channels observe.
void postQQShareResult(const std::string& url) {
    // A missing parameter reads as empty text.
    auto value = [&url](const char* name) {
        return general_deal_fun::getParamValueFromUrl_paramName(url, name).value_or("");
    };
    std::string scheme = value("source_scheme");
    fnd::log::info("qq response %@", value("response"));
    bool success;
    std::string text;
    // There are two answer shapes. When source_scheme is mqqapi, success means an error value of 0
    // and anything else counts as cancelled. Otherwise only result=complete succeeds; for example,
    // result=error gives 分享失败 and the fail notice.
    if (scheme == "mqqapi") {
        success = fnd::str::intValue(value("error")) == 0;
        text = success ? "分享成功" : "取消分享";
    } else {
        success = value("result") == "complete";
        text = success ? "分享成功" : "分享失败";
    }
    fnd::NotificationCenter::defaultCenter().postValue(
        success ? notification_names::kNotificationShareTencentSuccess
                : notification_names::kNotificationShareTencentFail,
        text);
}

std::string partnerUrlHost(const std::string& url) {
    // A URL that cannot be parsed gets an empty host and so matches neither Alipay branch.
    auto parsed = fnd::URL::parse(url);
    return parsed ? parsed->host() : "";
}

// The Alipay result goes to the live payment command's alipay_result:.
void deliverAlipayResult(const nlohmann::json& result) {
    // When no payment command is kept, the result is dropped.
    if (auto command = MainCache::sharedMainCache()->objectForKey(MainCache::kShareDelegateAlipay))
        command->performSelector("alipay_result:", result);
}

}  // namespace

std::string partner_url_router::weiboKey() {
    return fnd::Bundle::main().setting("partners/weibo_key");
}
std::string partner_url_router::qqId() {
    return fnd::Bundle::main().setting("partners/qq_id");
}
std::string partner_url_router::wechatId() {
    return fnd::Bundle::main().setting("partners/wechat_id");
}

// A URL matching neither prefix gives nullopt, so the caller keeps routing. The QQ notice is
// posted only when QQ is installed, but QQApiInterface gives the answer either way.
std::optional<bool> partner_url_router::shareResult(const std::string& url) {
    std::string weibo = weiboKey(), qq = qqId();
    if (!weibo.empty() && fnd::str::hasPrefix(url, "wb" + weibo))
        return sdk::WeiboSDK::handleOpenURL(
            url, cachedDelegate<sdk::WeiboSDKDelegate>(MainCache::kShareDelegateSinaWeibo));
    if (!qq.empty() && fnd::str::hasPrefix(url, "tencent" + qq)) {
        if (sdk::QQApiInterface::isQQInstalled()) postQQShareResult(url);
        return sdk::QQApiInterface::handleOpenURL(url);
    }
    return std::nullopt;
}

bool partner_url_router::handleOpenURL(const std::string& url, const OwnLinkHandler& openOwnLink) {
    if (auto answer = shareResult(url)) return *answer;
    // An own link counts as handled even when no handler is given.
    if (fnd::str::hasPrefix(url, "zorvan")) {
        if (openOwnLink) openOwnLink(url);
        return true;
    }
    return handWeChatResult(url);
}

bool partner_url_router::openURL(const std::string& url, const std::string& sourceApplication,
                                 const OwnLinkHandler& openOwnLink) {
    // Apart from Weibo and QQ answers, this form returns true for every URL, including ones no
    // branch recognises. In the WeChat branch the library's answer is not returned.
    if (auto answer = shareResult(url)) return *answer;
    std::string host = partnerUrlHost(url);
    if (host == "safepay") {
        sdk::AlipaySDK::processOrderWithPaymentResult(url, deliverAlipayResult);
    } else if (host == "platformapi") {
        sdk::AlipaySDK::processAuthResult(url, deliverAlipayResult);
    } else if (sourceApplication.find("com.tencent.xin") != std::string::npos) {
        handWeChatResult(url);
        return true;
    } else if (fnd::str::hasPrefix(url, "zorvan")) {
        if (openOwnLink) openOwnLink(url);
    }
    return true;
}

}  // namespace zorvan
