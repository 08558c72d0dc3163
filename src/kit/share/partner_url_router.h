#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zorvan {

// Routes the URLs other applications open back into this one: Weibo ("wb" + key) and QQ
// ("tencent" + id) results by prefix, Alipay results by host ("safepay", "platformapi"),
// WeChat results, and the application's own "zorvan" links (to openOwnLink). Each partner
// library reports to the object MainCache keeps under its key. The partner keys are settings:
// "partners/weibo_key", "partners/qq_id", "partners/wechat_id".
class partner_url_router {
  public:
    using OwnLinkHandler = std::function<void(const std::string&)>;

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
