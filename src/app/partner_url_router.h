#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/object.h"

namespace zorvan {

// The share and payment partners' client libraries as the application delegate calls them.
// The default answers as if no library were linked: registrations do nothing, QQ is not
// installed and no URL is handled. The stand-ins of the platform replace it.
class partner_sdk {
  public:
    virtual ~partner_sdk() = default;
    virtual void weiboEnableDebugMode(bool) {}
    virtual void weiboRegisterApp(const std::string&) {}
    virtual bool weiboHandleOpenURL(const std::string&, const std::shared_ptr<fnd::Object>&) {
        return false;
    }
    virtual bool qqIsInstalled() { return false; }
    virtual bool qqHandleOpenURL(const std::string&) { return false; }
    virtual void wechatRegisterApp(const std::string&) {}
    virtual bool wechatHandleOpenURL(const std::string&, const std::shared_ptr<fnd::Object>&) {
        return false;
    }
    using AlipayCallback = std::function<void(const nlohmann::json&)>;
    virtual void alipayProcessOrderWithPaymentResult(const std::string&, AlipayCallback) {}
    virtual void alipayProcessAuthResult(const std::string&, AlipayCallback) {}
};

// Routes the URLs other applications open back into this one: Weibo ("wb" + key) and QQ
// ("tencent" + id) results by prefix, Alipay results by host ("safepay", "platformapi"),
// WeChat results, and the application's own "zorvan" links (to openOwnLink). The partner keys
// are settings: "partners/weibo_key", "partners/qq_id", "partners/wechat_id".
class partner_url_router {
  public:
    using OwnLinkHandler = std::function<void(const std::string&)>;

    static void setSdk(std::shared_ptr<partner_sdk> sdk);
    static partner_sdk& sdk();

    static std::string weiboKey();
    static std::string qqId();
    static std::string wechatId();

    // The first form: Weibo, QQ, own links, else WeChat.
    static bool handleOpenURL(const std::string& url, const OwnLinkHandler& openOwnLink);
    // The second form: Weibo, QQ, Alipay, WeChat by source application, own links; else YES.
    static bool openURL(const std::string& url, const std::string& sourceApplication,
                        const OwnLinkHandler& openOwnLink);

  private:
    // Some(answer) when the URL was a Weibo or QQ result.
    static std::optional<bool> shareResult(const std::string& url);
};

}  // namespace zorvan
