/*
 * Hosts one service page in a web view and connects it to native code. init_js_web_bridge picks
 * the start address, which debug settings may override, installs the process-wide local cache as
 * the shared URL cache and creates the web view and its Tamberlo bridge. It then registers one
 * handler per dispatch-table entry, which forwards the page's data to the command target through
 * web_call_targer. Commands, replies and user info reach service documents only: serviceDocument
 * checks the loaded address, and the document-start script checks location inside the page. Alerts
 * and confirms show natively; on older systems keyboard notifications resize the viewport.
 */
#include "sections/web/js_web_view.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "base/upload/uploadlib/drosk/NetworkUnit.h"
#include "fnd/bundle.h"
#include "fnd/dispatch.h"
#include "fnd/json.h"
#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "fnd/user_defaults.h"
#include "net/url_cache.h"
#include "net/user_agent.h"
#include "sections/web/Tamberlo.h"
#include "sections/web/individual_cache.h"
#include "sections/web/web_call_targer.h"
#include "service/access_token_store.h"
#include "service/net_work_fun.h"
#include "service/web_service_origin.h"
#include "ui/application.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/web/web_view.h"

namespace zorvan {

namespace {

// Key under which refreshUserInfoScript installs its document-start script; every refresh uses
// this same key.
constexpr const char* kUserInfoScriptKey = "zorvan.user_info";
// A confirm nobody answers keeps the answer of the one before (false before the first).
bool lastConfirmAnswer = false;
// Debug settings with the cache switched off drop the local cache for the rest of the run.
bool localCacheDropped = false;

// Encodes text as a JSON string literal with quotes and escapes, so a token or id enters the
// script as data. For example, a"b becomes "a\"b".
std::string jsonText(const std::string& text) {
    return fnd::json::dump(nlohmann::json(text));
}

}  // namespace

// call_once builds the cache on the first call from any thread, and every later call returns the
// same pointer. init_js_web_bridge relies on that when it compares this cache with the shared URL
// cache.
std::shared_ptr<individual_cache> js_web_view::return_share_instance_cache() {
    static std::once_flag once;
    static std::shared_ptr<individual_cache> cache;
    std::call_once(once, [] { cache = std::make_shared<individual_cache>(); });
    return cache;
}

std::string js_web_view::user_info_statement() {
    auto session = net_work_fun::net_fun_instance();
    auto userId = session->_send_client_id();
    auto token = access_token_store::token();
    // When signed out, or when either value is missing or empty, the page gets the fixed
    // placeholder statement rather than partial data.
    if (!userId || userId->empty() || !token || token->empty()) return kSignedOutInfo;
    return "window.__QIV_APP_USER_INFO__={token:" + jsonText(*token) +
           ",user_id:" + jsonText(*userId) + "}";
}

std::string js_web_view::web_user_agent() {
    // The engine refuses a user agent that is not products and comments ("rv:320" is
    // neither): the build number goes in brackets, every word of it kept.
    return net::userAgentHeaderValue(ui::WebView::builtInUserAgent() + " " + http_user_agent());
}

std::string js_web_view::http_user_agent() {
    const fnd::Bundle& bundle = fnd::Bundle::main();
    // The name falls back to the display name. The version is the short version, the build when
    // there is no short version, or both when they differ. For example, short "2.3" with build
    // "320" gives "2.3 rv:320", while build "2.3" gives just "2.3".
    std::string name = bundle.infoString("CFBundleName");
    if (name.empty()) name = bundle.infoString("CFBundleDisplayName");
    std::string shortVersion = bundle.infoString("CFBundleShortVersionString");
    std::string build = bundle.infoString("CFBundleVersion");
    std::string version = shortVersion.empty() ? build : shortVersion;
    if (!shortVersion.empty() && !build.empty() && build != shortVersion)
        version = shortVersion + " rv:" + build;
    const ui::Screen& screen = ui::Screen::main();
    std::string model = screen.idiom() == ui::Screen::Idiom::Pad ? "iPad" : "iPhone";
    // The locale comes from the LANG environment variable, with zh_CN when it is unset or empty.
    // The result reads "Name version (iPhone; iPhone OS system-version; locale)".
    const char* locale = std::getenv("LANG");
    std::string agent = name + " " + version + " (" + model + "; iPhone OS " +
                        screen.systemVersion() + "; " +
                        (locale && *locale ? std::string(locale) : std::string("zh_CN")) + ")";
    // A header value is printable ASCII: what cannot be written so is left out.
    std::string ascii;
    // Each byte outside 0x20–0x7e is dropped on its own, so a non-ASCII app name loses every one
    // of its UTF-8 bytes.
    for (char c : agent)
        if (c >= 0x20 && c < 0x7f) ascii += c;
    return ascii;
}

// Stops keyboard notifications, marks the view closed and detaches the UI delegate, so the web
// view does not call back into this object.
js_web_view::~js_web_view() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    closed_ = true;
    if (webView_) webView_->setUIDelegate({});
}

std::shared_ptr<js_web_view> js_web_view::create(const gfx::Rect& frame, const std::string& url,
                                                 std::weak_ptr<fnd::Object> target,
                                                 Table responseDic, Table responseType) {
    // init_js_web_bridge uses shared_from_this, so the host must already be owned by a shared
    // pointer before init runs.
    auto host = fnd::make<js_web_view>();
    host->initWithFrame_with_url_with_target_with_response_dic_with_response_type(
        frame, url, std::move(target), std::move(responseDic), std::move(responseType));
    return host;
}

void js_web_view::initWithFrame_with_url_with_target_with_response_dic_with_response_type(
    const gfx::Rect& frame, const std::string& url, std::weak_ptr<fnd::Object> target,
    Table responseDic, Table responseType) {
    setFrame(frame);
    keyBoardFlag_ = false;
    keyBoardHeight_ = 0;
    responseDic_ = std::move(responseDic);
    responseTypeDic_ = std::move(responseType);
    // The target is held weakly. It becomes the title delegate only if it implements
    // js_web_view_delegate.
    responseTarget_ = target;
    if (auto delegate = std::dynamic_pointer_cast<js_web_view_delegate>(target.lock()))
        delegate_ = delegate;
    init_js_web_bridge(url);
}

void js_web_view::init_js_web_bridge(const std::string& startUrl) {
    std::string url = startUrl;
    nlohmann::json debug = fnd::UserDefaults::standard().object(kDebugKey);
    std::shared_ptr<individual_cache> cache = return_share_instance_cache();
    target_ = fnd::make<web_call_targer>();
    // Debug settings count only when they are an object whose "debug" is 1; otherwise the given
    // start address and the local cache stay as they are.
    if (debug.is_object() && fnd::json::intValue(debug, "debug") == 1) {
        std::string chosen = fnd::json::text(debug, "url");
        std::string wifi = fnd::json::text(debug, "wifi_url");
        // With Wi-Fi up, a non-empty wifi_url wins over url. Either address must still pass the
        // origin check below.
        if (NetworkUnit::sharedInstance()->isWifiEnable() && !wifi.empty()) chosen = wifi;
        // Only an address of the service's own origins replaces the start page.
        if (web_service_origin::is_service_address(chosen)) url = chosen;
        // A missing switch reads as off, as the device information reports it.
        if (fnd::json::intValue(debug, "cache_onoff") == 0) localCacheDropped = true;
    }
    // cache becomes empty here, so the comparison below hands setShared an empty pointer whenever
    // a shared cache is set. Once dropped, this stays so for every later view.
    if (localCacheDropped) cache.reset();

    // The web view fills the host's bounds from origin zero and resizes with it.
    webView_ = fnd::make<ui::WebView>(gfx::Rect{0, 0, bounds().width(), bounds().height()});
    webView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth |
                                  ui::AutoresizingMask::FlexibleHeight);
    fnd::UserDefaults::standard().registerDefaults({{kUserAgentKey, web_user_agent()}});
    // The cache is set only when it differs from the current shared one, so building further pages
    // does not set it again.
    if (net::URLCache::shared() != std::static_pointer_cast<net::URLCache>(cache))
        net::URLCache::setShared(cache);
    addSubview(webView_);
    // This view is both the UI delegate and the bridge's web view delegate. The bridge's default
    // handler ignores messages that have no registered name and never replies.
    webView_->setUIDelegate(std::dynamic_pointer_cast<ui::WebUIDelegate>(shared_from_this()));
    bridge_ = Tamberlo::bridgeForWebView_webViewDelegate_handler(
        webView_, std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this()),
        [](const nlohmann::json&, Tamberlo::ReplyCallback) {});
    bridge_->setDocumentOrigins(web_service_origin::origins());

    // Handlers hold the call target weakly. Once the view or its target is released, or the back
    // target is cleared, the lookup comes back empty and the command is dropped.
    std::weak_ptr<web_call_targer> weakTarget = target_;
    for (const auto& entry : responseDic_) {
        // Named copies: clang 14 cannot capture structured bindings.
        const std::string& name = entry.first;
        const std::string& operation = entry.second;
        auto found = responseTypeDic_.find(name);
        // A command with no entry in the class table gets an empty web_class.
        std::string className = found == responseTypeDic_.end() ? std::string() : found->second;
        bridge_->registerHandler_handler(
            name, [weakTarget, name, operation, className](const nlohmann::json& data,
                                                           Tamberlo::ReplyCallback) {
                auto holder = weakTarget.lock();
                auto target = holder ? holder->_back_target() : nullptr;
                if (!target) return;
                // The operation string names the member to run on the command target. Its info
                // carries the command's class entry as web_class and its own name as web_msg.
                target->performSelector(
                    operation,
                    web_command_message{data, {{"web_class", className}, {"web_msg", name}}});
            });
    }
    // Set after the handlers exist and before the load, so the page's first command already finds
    // its target.
    target_->set_back_target(responseTarget_);
    // Installed before the first load, so the start page's earliest script already sees the user.
    refreshUserInfoScript();
    web_view_load_url(url);

    // strtod reads only the leading number of the version string. "7.1.2" reads as 7.1 and
    // registers the observers; "8.0" does not.
    if (std::strtod(ui::Screen::main().systemVersion().c_str(), nullptr) < 7.1201) {
        auto me = shared_from_this();
        auto& center = fnd::NotificationCenter::defaultCenter();
        auto host = std::static_pointer_cast<js_web_view>(me);
        center.observe(host, ui::kKeyboardWillShowNotification, &js_web_view::keyBoardWillShow);
        center.observe(host, ui::kKeyboardWillHideNotification, &js_web_view::keyBoardWillHiden);
    }
}

void js_web_view::web_view_load_url(const std::string& url) {
    if (webView_) webView_->loadRequest(net::Request::get(url));
}

bool js_web_view::serviceDocument() const {
    return webView_ && web_service_origin::is_service_address(webView_->request().url);
}

void js_web_view::exe_js_function(const std::string& script) {
    // Off the main thread, the call is replayed synchronously on the main queue. The caller waits,
    // which keeps the captured references valid.
    if (!fnd::RunLoop::main().isCurrent()) {
        auto keep = std::static_pointer_cast<js_web_view>(shared_from_this());
        fnd::dispatch::main()->sync([&] { keep->exe_js_function(script); });
        return;
    }
    // Documents outside the service origins get no script at all.
    if (serviceDocument()) webView_->evaluateIn(web_service_origin::origins(), script);
}

void js_web_view::web_call_back_with_name_data(const std::string& name,
                                               const nlohmann::json& data) {
    if (bridge_) bridge_->call_back_with_data_with_id(data, name);
}

void js_web_view::web_clear_back_target() {
    // Setting closed_ ends a waiting confirm's run loop. The confirm is moved out first, so the
    // loop also sees it cleared. Its delegate is detached before the cancel dismissal, so
    // lastConfirmAnswer is not rewritten.
    closed_ = true;
    if (target_) target_->set_back_target({});
    if (confirm_) {
        auto alert = std::move(confirm_);
        alert->setDelegate({});
        alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), false);
    }
    // Loading an empty document drops the page, so it sends no further commands.
    if (webView_) webView_->loadHTMLString_baseURL("", "");
}

// The page sees the signed-in user in its very first script; the statement names the origins,
// because address patterns cannot tell ports apart.
void js_web_view::refreshUserInfoScript() {
    if (!webView_) return;
    std::string origins = fnd::json::dump(nlohmann::json(web_service_origin::origins()));
    std::string source = "(function(){var o=" + origins +
                         ";var p=location.port||(location.protocol==='https:'?'443':'80');"
                         "if(o.indexOf(location.protocol+'//'+location.hostname+':'+p)<0)return;" +
                         user_info_statement() + ";})();";
    webView_->setDocumentStartScript(kUserInfoScriptKey, source,
                                     web_service_origin::address_patterns());
}

void js_web_view::runUserInfo() {
    if (serviceDocument())
        webView_->evaluateIn(web_service_origin::origins(), user_info_statement());
}

std::optional<bool> js_web_view::webView_shouldStartLoadWithRequest_navigationType(
    ui::WebView&, const net::Request& request, ui::NavigationType type) {
    // Every navigation decision reruns the statement in the current document and rebuilds the
    // start script. A sign-in or sign-out since the last page therefore reaches the next one.
    runUserInfo();
    refreshUserInfoScript();
    // Only link clicks are inspected; about:blank and every other navigation load as asked.
    if (request.url == "about:blank" || type != ui::NavigationType::LinkClicked) return true;
    std::string scheme = request.url.substr(0, request.url.find(':'));
    if (request.url.find(':') != std::string::npos &&
        fnd::str::lower(scheme) == fnd::str::lower(kOtherBrowserScheme)) {
        std::string rest = request.url.substr(scheme.size() + 1);
        rest = rest.size() > 6 ? rest.substr(6) : std::string();
        // The engine reads "url=https:" as a host with an empty port and drops the colon.
        std::string lower = fnd::str::lower(rest);
        for (const char* web : {"http", "https"}) {
            std::string cut = std::string(web) + "//";
            if (fnd::str::hasPrefix(lower, cut)) {
                rest = rest.substr(0, cut.size() - 2) + ":" + rest.substr(cut.size() - 2);
                lower = fnd::str::lower(rest);
            }
        }
        // Only web addresses leave for the browser.
        if (fnd::str::hasPrefix(lower, "http://") || fnd::str::hasPrefix(lower, "https://"))
            ui::Application::shared().openURL(rest);
        // A matching link is always cancelled here, whether or not it was opened.
        return false;
    }
    return true;
}

void js_web_view::webViewDidFinishLoad(ui::WebView& view) {
    runUserInfo();
    auto delegate = delegate_.lock();
    if (delegate) delegate->jswebViewDidFinishLoad(view.title());
}

void js_web_view::webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame(
    ui::WebView&, const std::string& message, const std::string&) {
    // Non-blocking: the page's alert returns at once, and there is no delegate.
    auto alert = ui::AlertView::create("", message, {}, "确定", {});
    alert->show();
}

// The page's script waits while the alert is up; the main run loop keeps turning meanwhile.
std::optional<bool> js_web_view::webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame(
    ui::WebView&, const std::string& message, const std::string&) {
    // A closed view, or a second confirm while one is up, answers false without showing anything.
    if (closed_ || confirm_) return false;
    auto keep = std::static_pointer_cast<js_web_view>(shared_from_this());
    auto alert = ui::AlertView::create("", message, {}, "确定", {"取消"});
    alert->setDelegate(std::dynamic_pointer_cast<ui::AlertViewDelegate>(keep));
    confirm_ = alert;
    bool answered = false;
    std::weak_ptr<ui::AlertView> weakAlert = alert;
    alert->show();
    // Spins the main run loop until the click handler clears confirm_, something else replaces it,
    // or the view closes.
    fnd::RunLoop::main().runUntil(
        [&] {
            answered = !confirm_ || confirm_ != weakAlert.lock();
            return answered || closed_;
        },
        1e9);
    // Cleared only if it is still this alert, so a newer confirm stays in place.
    if (confirm_ == alert) confirm_.reset();
    return lastConfirmAnswer;
}

void js_web_view::alertView_clickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Clicks on other alerts are ignored. Index 0 answers yes, 1 answers no, and any other index
    // keeps the previous answer.
    if (confirm_.get() != &alert) return;
    if (index == 0) lastConfirmAnswer = true;
    if (index == 1) lastConfirmAnswer = false;
    confirm_.reset();
}

void js_web_view::setViewportHeight(int height) {
    if (!webView_) return;
    char script[320];
    std::snprintf(script, sizeof script,
                  "viewport = document.querySelector('meta[name=viewport]'); "
                  "viewport.setAttribute('content', 'user-scalable=no, initial-scale=1.0, "
                  "maximum-scale=1, minimal-ui, width=device-width, height=%d');",
                  height);
    webView_->evaluate(script);
}

void js_web_view::keyBoardWillShow(const fnd::Notification& notification) {
    float height = 0;
    const auto& info = notification.userInfo;
    if (info.is_object() && info.contains(ui::kKeyboardFrameEndUserInfoKey)) {
        const auto& end = info[ui::kKeyboardFrameEndUserInfoKey];
        if (end.is_object() && end.contains("height") && end["height"].is_number())
            height = end["height"].get<float>();
    }
    // Changes of under one point are ignored, so repeated will-show notifications with the same
    // frame leave the viewport alone. A missing height reads as 0.
    if (std::fabs(height - keyBoardHeight_) < 1) return;
    keyBoardHeight_ = height;
    keyBoardFlag_ = true;
    // While the keyboard shows, the viewport height is 110% of the web view's height: 500 gives
    // 550. Hiding restores the plain height.
    if (webView_) setViewportHeight(static_cast<int>(webView_->bounds().height() * 1.1f));
}

void js_web_view::keyBoardWillHiden(const fnd::Notification&) {
    keyBoardFlag_ = false;
    keyBoardHeight_ = 0;
    if (webView_) setViewportHeight(static_cast<int>(webView_->bounds().height()));
}

}  // namespace zorvan
