#include "ui/web/web_view.h"

#include <mutex>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "fnd/url.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "gfx/font.h"
#include "gfx/text_measurer.h"
#include "ui/scroll_view.h"
#include "ui/web/web_address.h"
#include "ui/web/web_view_engine.h"

namespace ui {

namespace {

std::mutex userAgentMutex;
std::optional<std::string> explicitUserAgent;

}  // namespace

WebView::WebView() {
    setUp();
}

WebView::WebView(const gfx::Rect& frame) : View(frame) {
    setUp();
}

WebView::~WebView() = default;

void WebView::setUp() {
    engine_ = std::make_unique<Engine>(*this);
    setBackgroundColor(gfx::Color::whiteColor());
    auto scroll = std::make_shared<ScrollView>(bounds());
    scroll->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    scroll->setBackgroundColor(gfx::Color::clearColor());
    addSubview(scroll);
    engine_->scrollView = std::move(scroll);
}

std::shared_ptr<WebViewDelegate> WebView::delegate() const {
    return engine_->delegate.lock();
}

void WebView::setDelegate(std::weak_ptr<WebViewDelegate> delegate) {
    engine_->delegate = std::move(delegate);
}

void WebView::setUIDelegate(std::weak_ptr<WebUIDelegate> delegate) {
    engine_->uiDelegate = std::move(delegate);
}

void WebView::loadRequest(const net::Request& request) {
    Engine::Navigation navigation;
    navigation.request = request;
    engine_->navigate(std::move(navigation));
}

void WebView::loadHTMLString_baseURL(const std::string& html, const std::string& baseURL) {
    Engine::Navigation navigation;
    navigation.request = net::Request::get(baseURL.empty() ? "about:blank" : baseURL);
    navigation.html = html;
    engine_->navigate(std::move(navigation));
}

void WebView::reload() {
    engine_->reload();
}

void WebView::stopLoading() {
    engine_->stop();
}

void WebView::goBack() {
    engine_->goInHistory(-1);
}

void WebView::goForward() {
    engine_->goInHistory(1);
}

bool WebView::canGoBack() const {
    return engine_->history.canGoBack();
}

bool WebView::canGoForward() const {
    return engine_->history.canGoForward();
}

bool WebView::isLoading() const {
    return engine_->provisional.has_value() || engine_->committing;
}

void WebView::followLink(const std::string& href) {
    Engine::Navigation navigation;
    std::string url = web_address::resolve(engine_->shown.url, href);
    navigation.request = net::Request::get(url.empty() ? href : url);
    navigation.type = NavigationType::LinkClicked;
    engine_->navigate(std::move(navigation));
}

void WebView::submitForm(const std::string& action,
                         std::vector<std::pair<std::string, std::string>> fields,
                         const std::string& method) {
    std::string url = web_address::resolve(engine_->shown.url, action);
    if (url.empty()) url = action;
    Engine::Navigation navigation;
    if (method == "GET" || method == "get") {
        auto parsed = fnd::URL::parse(url);
        navigation.request =
            net::Request::get(parsed ? parsed->withQueryItems(fields).absoluteString() : url);
    } else {
        navigation.request = net::Request::postForm(url, std::move(fields));
    }
    navigation.type = NavigationType::FormSubmitted;
    engine_->navigate(std::move(navigation));
}

const net::Request& WebView::request() const {
    return engine_->shown;
}

std::string WebView::title() const {
    return engine_->context->title();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    return evaluate(script).text;
}

ScriptResult WebView::evaluate(const std::string& script) {
    if (fnd::RunLoop::main().isCurrent()) return engine_->evaluate(script);
    ScriptResult result;
    fnd::dispatch::main()->sync([&] { result = engine_->evaluate(script); });
    return result;
}

void WebView::setScriptTimeBudget(double seconds) {
    engine_->budget = seconds > 0 ? seconds : 10;
    engine_->context->setTimeBudget(engine_->budget);
}

double WebView::scriptTimeBudget() const {
    return engine_->budget;
}

std::size_t WebView::pendingScriptTimers() const {
    return engine_->context->pendingTimers();
}

void WebView::setDefaultUserAgent(std::optional<std::string> userAgent) {
    std::lock_guard lock(userAgentMutex);
    explicitUserAgent = std::move(userAgent);
}

std::string WebView::defaultUserAgent() {
    {
        std::lock_guard lock(userAgentMutex);
        if (explicitUserAgent) return *explicitUserAgent;
    }
    if (auto fromDefaults = fnd::UserDefaults::standard().string("UserAgent");
        fromDefaults && !fromDefaults->empty())
        return *fromDefaults;
    return builtInUserAgent();
}

const std::string& WebView::builtInUserAgent() {
    static const std::string agent =
        "Mozilla/5.0 (Linux; Mobile) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile";
    return agent;
}

void WebView::setCustomUserAgent(std::optional<std::string> userAgent) {
    engine_->customUserAgent = std::move(userAgent);
}

std::string WebView::userAgent() const {
    return engine_->scriptUserAgent();
}

bool WebView::scalesPageToFit() const {
    return engine_->scalesPageToFit;
}

void WebView::setScalesPageToFit(bool scales) {
    engine_->scalesPageToFit = scales;
}

std::shared_ptr<ScrollView> WebView::scrollView() const {
    return engine_->scrollView;
}

void WebView::drawRect(gfx::Context& context, const gfx::Rect&) {
    std::string text = title();
    if (text.empty()) return;
    gfx::Rect line = bounds();
    line.origin = {8, 8};
    line.size.width = std::max(0.0f, line.size.width - 16);
    line.size.height = std::min(line.size.height, 24.0f);
    context.drawText(text, gfx::Font::systemFont(16), line, gfx::Color::white(0.2f),
                     gfx::TextAlignment::Left, gfx::LineBreakMode::TruncateTail, 1);
}

}  // namespace ui
