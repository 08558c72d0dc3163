#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/defaults_keys.h"
#include "fnd/object.h"
#include "ui/alert_view.h"
#include "ui/view.h"
#include "ui/web/web_ui_delegate.h"
#include "ui/web/web_view_delegate.h"

namespace fnd {
struct Notification;
}
namespace ui {
class WebView;
}

namespace zorvan {

class individual_cache;
class Tamberlo;
class web_call_targer;

// Told the page's title after each finished load.
class js_web_view_delegate {
  public:
    virtual ~js_web_view_delegate() = default;
    virtual void jswebViewDidFinishLoad(const std::string& title) = 0;
};

// What a page command hands its target: the page's data and {"web_class", "web_msg"}.
struct web_command_message {
    nlohmann::json data;
    nlohmann::json info;
};

// The view that shows one service page: it owns the web view and its bridge, registers one
// bridge handler per command of the dispatch table (each performs the table's operation on the
// command target with a web_command_message), tells service pages who is signed in, opens
// "userOtherBrowser" links outside, shows the page's alert and confirm in the window and keeps
// the viewport in step with the keyboard on older systems.
//
// Only documents of the service's own origins (web_service_origin) get commands run, replies
// and the user info, the origin checked inside the page as each script runs; other pages load
// without them. Main thread only, except exe_js_function.
class js_web_view : public ui::View,
                    public ui::WebViewDelegate,
                    public ui::WebUIDelegate,
                    public ui::AlertViewDelegate {
  public:
    using Table = std::map<std::string, std::string>;
    static constexpr const char* kDebugKey = defaults_keys::kDebug;
    static constexpr const char* kUserAgentKey = "UserAgent";
    static constexpr const char* kOtherBrowserScheme = "userOtherBrowser";
    static constexpr const char* kSignedOutInfo =
        "window.__QIV_APP_USER_INFO__={token:\"0\",user_id:\"0\"}";

    // Created once and kept for the process.
    static std::shared_ptr<individual_cache> return_share_instance_cache();

    ~js_web_view() override;
    void initWithFrame_with_url_with_target_with_response_dic_with_response_type(
        const gfx::Rect& frame, const std::string& url, std::weak_ptr<fnd::Object> target,
        Table responseDic, Table responseType);
    static std::shared_ptr<js_web_view> create(const gfx::Rect& frame, const std::string& url,
                                               std::weak_ptr<fnd::Object> target, Table responseDic,
                                               Table responseType);

    void web_view_load_url(const std::string& url);
    // Runs script in the page (a service page only) on the main thread; any thread, waits.
    void exe_js_function(const std::string& script);
    void web_call_back_with_name_data(const std::string& name, const nlohmann::json& data);
    // Later page commands are dropped and the page is emptied; a confirm that waits ends.
    void web_clear_back_target();

    const std::weak_ptr<js_web_view_delegate>& webview_delegate() const { return delegate_; }
    void setWebview_delegate(std::weak_ptr<js_web_view_delegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ui::WebView>& web_view() const { return webView_; }
    const std::shared_ptr<Tamberlo>& bridge() const { return bridge_; }
    const std::shared_ptr<web_call_targer>& web_back_tar() const { return target_; }

    // The statement that tells a page who is signed in, values JSON-encoded.
    static std::string user_info_statement();
    // The HTTP requests' default user agent.
    static std::string http_user_agent();
    // The web views' user agent: the engine's built-in one and the HTTP one, as a header value
    // the engine takes.
    static std::string web_user_agent();

    // Reached through the bridge, which is the web view's delegate.
    std::optional<bool> webView_shouldStartLoadWithRequest_navigationType(
        ui::WebView& view, const net::Request& request, ui::NavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& view) override;
    void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame(
        ui::WebView& view, const std::string& message, const std::string& frameURL) override;
    std::optional<bool> webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame(
        ui::WebView& view, const std::string& message, const std::string& frameURL) override;
    void alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) override;

    void keyBoardWillShow(const fnd::Notification& notification);
    void keyBoardWillHiden(const fnd::Notification& notification);

  private:
    void init_js_web_bridge(const std::string& url);
    void refreshUserInfoScript();
    void runUserInfo();
    bool serviceDocument() const;
    void setViewportHeight(int height);

    std::shared_ptr<Tamberlo> bridge_;
    std::shared_ptr<ui::WebView> webView_;
    std::weak_ptr<fnd::Object> responseTarget_;
    Table responseDic_;
    Table responseTypeDic_;
    bool keyBoardFlag_ = false;
    float keyBoardHeight_ = 0;
    std::shared_ptr<web_call_targer> target_;
    std::weak_ptr<js_web_view_delegate> delegate_;
    bool closed_ = false;
    std::shared_ptr<ui::AlertView> confirm_;
};

}  // namespace zorvan
