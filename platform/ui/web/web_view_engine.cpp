#include "ui/web/web_view_engine.h"

#include "fnd/clock.h"
#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/url.h"
#include "net/url_cache.h"
#include "ui/application.h"
#include "ui/screen.h"
#include "ui/scroll_view.h"
#include "ui/web/http_cache_policy.h"
#include "ui/web/web_address.h"
#include "ui/web/web_engine_loader.h"

namespace ui {

namespace {

std::shared_ptr<WebUIDelegate>& defaultDialogs() {
    static std::shared_ptr<WebUIDelegate> delegate;
    return delegate;
}

bool isSystemScheme(const std::string& scheme) {
    return scheme == "tel" || scheme == "sms" || scheme == "mailto";
}

bool engineLoads(const std::string& scheme, const std::string& url) {
    return scheme == "http" || scheme == "https" || scheme == "data" || url == "about:blank";
}

// "scheme://host[:port]" of an address ("" when it has none).
std::string originOf(const std::string& url) {
    std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    return url.substr(0, url.find_first_of("/?#", scheme + 3));
}

// Pages and their resources come from the shared URL cache first, as the documents the
// application keeps there (packaged pages, answers it fetched) are meant for the view. Only
// for a document of the same origin as what it asks for (or the view's own load): what the
// application keeps for one site is not shown to another site's page.
std::optional<ServedAnswer> fromURLCache(const net::Request& request) {
    auto cache = net::URLCache::shared();
    if (!cache || request.method != "GET") return std::nullopt;
    if (!request.origin.empty() && request.origin != originOf(request.url)) return std::nullopt;
    auto cached = cache->cachedResponseForRequest(request);
    if (!cached || !HttpCachePolicy::isFresh(*cached, fnd::Clock::nowSeconds()))
        return std::nullopt;
    ServedAnswer answer;
    answer.status = cached->status > 0 ? cached->status : 200;
    answer.mimeType = cached->mimeType.empty() ? "application/octet-stream" : cached->mimeType;
    if (cached->textEncodingName) answer.mimeType += "; charset=" + *cached->textEncodingName;
    for (const auto& [name, value] : cached->headers) {
        // The body is served whole and decoded; what described its transfer does not apply.
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "content-type" || lower == "content-length" || lower == "content-encoding" ||
            lower == "transfer-encoding")
            continue;
        answer.headers.emplace_back(name, value);
    }
    answer.body = cached->data;
    return answer;
}

// Tells the view where the page's focus is, so the keyboard comes up for a field and goes
// down when the focus leaves it.
const char* kFocusWatch = R"((function () {
  function tell() {
    var e = document.activeElement;
    var field = !!e && (e.isContentEditable || e.tagName === 'TEXTAREA' || (e.tagName === 'INPUT' &&
        !/^(button|submit|reset|checkbox|radio|file|image|hidden|range|color)$/i.test(e.type)));
    document.dispatchEvent(new CustomEvent('nativemessage', {detail: JSON.stringify(
        {name: '__focus', body: field})}));
  }
  document.addEventListener('focusin', tell, true);
  document.addEventListener('focusout', function () { setTimeout(tell, 0); }, true);
})();)";

}  // namespace

void WebView::setDefaultUIDelegate(std::shared_ptr<WebUIDelegate> delegate) {
    defaultDialogs() = std::move(delegate);
}

WebView::Engine::Engine(WebView& owner) : view(owner) {}

WebView::Engine::~Engine() = default;

// The page's waits run the engine's events, which reach the delegates; one may drop the view.
// The view (and with it this engine and its page) then lives until the current event has
// finished, so no caller further up, the page's own frames included, is left on freed memory.
std::shared_ptr<View> WebView::Engine::keepAlive() {
    auto self = std::static_pointer_cast<View>(view.weak_from_this().lock());
    fnd::RunLoop::releaseLater(self);
    return self;
}

WebPageBackend* WebView::Engine::page() {
    if (page_ || unavailable_) return page_.get();
    std::string error;
    WebEngine* engine = web_engine_loader::shared(&error);
    if (!engine || !engine->available()) {
        unavailable_ = true;
        fnd::log::error("web view: no web engine: %@",
                        error.empty() ? std::string("no display could be had") : error);
        return nullptr;
    }
    auto size = view.bounds().size;
    // The page draws at the screen's scale, so its text is as sharp as the views around it.
    scale = std::max(1.0f, ui::Screen::main().scale());
    page_ = engine->makePage(std::max(1, static_cast<int>(size.width * scale)),
                             std::max(1, static_cast<int>(size.height * scale)), hooks());
    page_->setZoom(scale);
    applyUserAgent();
    page_->addDocumentStartScript(kFocusWatch, {"http://*/*", "https://*/*"});
    for (const auto& [key, script] : startScripts)
        page_->setDocumentStartScript(key, script.first, script.second);
    std::weak_ptr<int> weak = alive;
    page_->setMessageHandler("__focus", [this, weak](const std::string&, const std::string& body) {
        if (!weak.expired()) view.focusChanged(body == "true");
    });
    return page_.get();
}

WebPageHooks WebView::Engine::hooks() {
    WebPageHooks h;
    h.serve = [](const net::Request& request) { return fromURLCache(request); };
    h.policy = [this](const net::Request& request, NavigationType type) {
        return allowedByDelegate(request, type);
    };
    h.unsupported = [this](const std::string& url) { unsupported(url); };
    h.started = [this] { started(); };
    h.committed = [this] { committed(); };
    h.finished = [this] { finished(); };
    h.failed = [this](const WebError& error) { failed(error); };
    h.alert = [this](const std::string& message) {
        auto keep = keepAlive();
        if (auto target = dialogs())
            target->webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame(view, message,
                                                                                shown.url);
    };
    h.confirm = [this](const std::string& message) {
        auto keep = keepAlive();
        auto target = dialogs();
        if (!target) return false;
        return target
            ->webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame(view, message,
                                                                            shown.url)
            .value_or(false);
    };
    h.console = [this](ConsoleLevel level, const std::string& message) {
        if (level == ConsoleLevel::Error)
            fnd::log::info("web page %@: %@", shown.url, message);
        else
            fnd::log::debug("web page %@: %@", shown.url, message);
        auto keep = keepAlive();
        if (auto target = dialogs()) target->webView_didReceiveConsoleMessage(view, level, message);
    };
    h.damaged = [this] { damaged(); };
    return h;
}

bool WebView::Engine::allowedByDelegate(const net::Request& request, NavigationType type) {
    auto keep = keepAlive();
    auto target = delegate.lock();
    if (!target) return true;
    return target->webView_shouldStartLoadWithRequest_navigationType(view, request, type)
        .value_or(true);
}

// Nothing but what the engine loads opens here. A page reaches other applications only through
// the delegate; the system's own phone, message and mail addresses that the delegate lets
// through are offered outside, as the phone platform's view did.
void WebView::Engine::unsupported(const std::string& url) {
    if (isSystemScheme(web_address::scheme(url)) && Application::shared().openURL(url)) return;
    fail(WebError::make(WebErrorCode::UnsupportedURL, "the web view does not open this address",
                        url));
}

void WebView::Engine::load(const net::Request& request) {
    const std::string& url = request.url;
    std::string scheme = web_address::scheme(url);
    bool address = !scheme.empty() &&
                   ((scheme != "http" && scheme != "https") || fnd::URL::parse(url).has_value());
    if (!address || !engineLoads(scheme, url)) {
        if (!allowedByDelegate(request, NavigationType::Other)) return;
        if (!address) return fail(WebError::make(WebErrorCode::BadURL, "not an address", url));
        return unsupported(url);
    }
    WebPageBackend* target = page();
    if (!target) {
        if (allowedByDelegate(request, NavigationType::Other))
            fail(WebError::make(WebErrorCode::Unknown, "the web engine cannot run here", url));
        return;
    }
    applyUserAgent();
    target->load(request);
    pendingTimeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : 10;
}

void WebView::Engine::loadHTML(const std::string& html, const std::string& baseURL) {
    std::string base = baseURL.empty() ? "about:blank" : baseURL;
    WebPageBackend* target = page();
    if (!target) {
        if (allowedByDelegate(net::Request::get(base), NavigationType::Other))
            fail(WebError::make(WebErrorCode::Unknown, "the web engine cannot run here", base));
        return;
    }
    applyUserAgent();
    target->loadHTML(html, base);
}

// The delegate hears of the end at once; the engine's own word of it comes later and is not
// passed on.
void WebView::Engine::stop() {
    if (page_) page_->stop();
    if (!loadOpen()) return;
    loadState = Load::None;
    auto keep = keepAlive();
    fail(WebError::make(WebErrorCode::Cancelled, "the load was cancelled", loadingURL));
}

void WebView::Engine::started() {
    auto keep = keepAlive();
    // A load the engine started in place of the one under way ends that one.
    if (loadOpen()) {
        loadState = Load::None;
        fail(WebError::make(WebErrorCode::Cancelled, "the load was cancelled", loadingURL));
    }
    loadState = Load::Open;
    loadingURL = page_ ? page_->url() : "";
    std::uint64_t load = ++loadCount;
    if (pendingTimeout > 0) {
        // The engine has no time limit of its own for a load.
        std::weak_ptr<int> weak = alive;
        fnd::RunLoop::main().schedule(
            fnd::Clock::nowSeconds() + pendingTimeout, [this, weak, load] {
                if (weak.expired() || load != loadCount || !loadOpen()) return;
                loadState = Load::None;
                if (page_) page_->stop();
                auto keep = keepAlive();
                fail(WebError::make(WebErrorCode::TimedOut, "the load took too long", loadingURL));
            });
        pendingTimeout = 0;
    }
    if (auto target = delegate.lock()) target->webViewDidStartLoad(view);
}

// What the page shows and runs scripts in is the new document from here on: whoever decides
// by the address decides by that document's, not by the one the load replaced.
void WebView::Engine::committed() {
    if (!page_) return;
    if (loadState == Load::Open) loadState = Load::Committed;
    shown = net::Request::get(page_->url());
}

void WebView::Engine::finished() {
    if (!loadOpen()) return;
    loadState = Load::None;
    auto keep = keepAlive();
    shown = net::Request::get(page_ ? page_->url() : "");
    damaged();
    if (auto target = delegate.lock()) target->webViewDidFinishLoad(view);
}

void WebView::Engine::failed(const WebError& error) {
    if (!loadOpen() && error.code == WebErrorCode::Cancelled) return;
    loadState = Load::None;
    auto keep = keepAlive();
    fail(error);
}

void WebView::Engine::fail(const WebError& error) {
    fnd::log::info("web view: load of %@ failed: %@", error.failingURL, error.description);
    // What the ended load drew is read into the scroll view once, as a finished one is.
    if (!loadOpen()) damaged();
    if (auto target = delegate.lock()) target->webView_didFailLoadWithError(view, error);
}

void WebView::Engine::damaged() {
    pictureStale = true;
    view.setNeedsDisplay();
    // Reading the page's scroll is a round trip to it: while a load is under way its end
    // reads it once.
    if (reflectPosted || loadOpen()) return;
    reflectPosted = true;
    std::weak_ptr<int> weak = alive;
    fnd::RunLoop::main().post([this, weak] {
        if (weak.expired()) return;
        reflectPosted = false;
        reflectScroll();
    });
}

void WebView::Engine::reflectScroll() {
    if (!page_ || !scrollView) return;
    auto keep = keepAlive();
    auto metrics = page_->scrollMetrics();
    reflecting = true;
    auto size = view.bounds().size;
    scrollView->setContentSize(
        {std::max(metrics.contentWidth, size.width), std::max(metrics.contentHeight, size.height)});
    scrollView->setContentOffset({metrics.offsetX, metrics.offsetY});
    reflecting = false;
}

void WebView::Engine::navigateByScript(const std::string& script) {
    auto keep = keepAlive();
    WebPageBackend* target = page();
    if (!target) return;
    applyUserAgent();
    ScriptResult result = target->evaluate(script, budget);
    if (!result.ok()) fnd::log::warn("web view: navigation failed: %@", result.error);
}

ScriptResult WebView::Engine::evaluate(const std::string& script,
                                       const std::vector<std::string>* origins) {
    auto keep = keepAlive();
    WebPageBackend* target = page();
    if (!target) {
        ScriptResult none;
        none.failure = ScriptFailure::NoContext;
        none.error = "the web engine cannot run here";
        return none;
    }
    ScriptResult result =
        origins ? target->evaluateIn(*origins, script, budget) : target->evaluate(script, budget);
    if (result.failure == ScriptFailure::Refused)
        fnd::log::info("web view: script not run: %@", result.error);
    else if (!result.ok())
        fnd::log::warn("web view: script failed: %@", result.error);
    return result;
}

void WebView::Engine::post(const std::string& script, ScriptAnswer answered,
                           const std::vector<std::string>* origins, const std::string* function) {
    auto keep = keepAlive();
    if (WebPageBackend* target = page()) {
        if (origins && function)
            return target->postCallIn(*origins, *function, script, std::move(answered));
        if (origins) return target->postIn(*origins, script, std::move(answered));
        return target->post(script, std::move(answered));
    }
    if (!answered) return;
    std::weak_ptr<int> weak = alive;
    fnd::RunLoop::main().post([weak, answered = std::move(answered)] {
        if (weak.expired()) return;
        ScriptResult none;
        none.failure = ScriptFailure::NoContext;
        none.error = "the web engine cannot run here";
        answered(none);
    });
}

std::shared_ptr<WebUIDelegate> WebView::Engine::dialogs() const {
    if (auto own = uiDelegate.lock()) return own;
    return defaultDialogs();
}

std::string WebView::Engine::userAgent() const {
    return customUserAgent ? *customUserAgent : WebView::defaultUserAgent();
}

void WebView::Engine::applyUserAgent() {
    if (page_) page_->setUserAgent(userAgent());
}

}  // namespace ui
