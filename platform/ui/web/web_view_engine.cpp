#include "ui/web/web_view_engine.h"

#include "fnd/log.h"
#include "fnd/run_loop.h"
#include "fnd/url.h"
#include "ui/application.h"
#include "ui/web/web_address.h"

namespace ui {

namespace {

std::shared_ptr<WebUIDelegate>& defaultDialogs() {
    static std::shared_ptr<WebUIDelegate> delegate;
    return delegate;
}

std::string withoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

bool isSystemScheme(const std::string& scheme) {
    return scheme == "tel" || scheme == "sms" || scheme == "mailto";
}

bool isFetchedScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https";
}

}  // namespace

void WebView::setDefaultUIDelegate(std::shared_ptr<WebUIDelegate> delegate) {
    defaultDialogs() = std::move(delegate);
}

WebView::Engine::Engine(WebView& owner)
    : view(owner), context(std::make_unique<ScriptContext>(*this)) {}

WebView::Engine::~Engine() {
    if (loader) loader->cancel();
    context.reset();
}

std::shared_ptr<View> WebView::Engine::keepAlive() {
    auto weak = view.weak_from_this();
    return std::static_pointer_cast<View>(weak.lock());
}

bool WebView::Engine::allowedByDelegate(const net::Request& request, NavigationType type) {
    auto target = delegate.lock();
    if (!target) return true;
    return target->webView_shouldStartLoadWithRequest_navigationType(view, request, type)
        .value_or(true);
}

void WebView::Engine::navigate(Navigation navigation) {
    auto keep = keepAlive();
    if (!allowedByDelegate(navigation.request, navigation.type)) return;
    if (!navigation.html) {
        const std::string& url = navigation.request.url;
        std::string scheme = web_address::scheme(url);
        if (scheme.empty())
            return fail(WebError::make(WebErrorCode::BadURL, "not an address", url));
        if (scheme == "about" && url.size() == 11 && url.compare(6, 5, "blank") == 0) {
            navigation.html = "";
        } else if (!isFetchedScheme(scheme)) {
            // Nothing but http(s) loads here. A page reaches other applications only through
            // the delegate; the system's own phone, message and mail addresses that the
            // delegate lets through are offered outside, as the phone platform's view did.
            if (!isSystemScheme(scheme) || !Application::shared().openURL(url))
                fail(WebError::make(WebErrorCode::UnsupportedURL,
                                    "the web view does not open this address", url));
            return;
        } else if (!fnd::URL::parse(url)) {
            return fail(WebError::make(WebErrorCode::BadURL, "not an address", url));
        } else if (navigation.type != NavigationType::Reload &&
                   navigation.action != HistoryAction::Step && navigation.request.method == "GET" &&
                   url.find('#') != std::string::npos && !shown.url.empty() &&
                   withoutFragment(url) == withoutFragment(shown.url)) {
            // Only the fragment changes: the document stays.
            shown.url = url;
            HistoryItem item{shown, std::nullopt, context->title()};
            if (navigation.action == HistoryAction::Replace)
                history.replaceCurrent(std::move(item));
            else
                history.push(std::move(item));
            context->changeLocation(shown.url);
            return;
        }
    }
    startLoad(std::move(navigation));
}

void WebView::Engine::startLoad(Navigation navigation) {
    cancelProvisional();
    // A load the delegate started while hearing of that cancel is newer than this one.
    if (provisional) return;
    std::uint64_t id = ++navigationCount;
    auto finished = [this, id](std::optional<LoadedPage> page, std::optional<WebError> error) {
        loadFinished(id, std::move(page), std::move(error));
    };
    std::string userAgent = scriptUserAgent();
    if (navigation.html) {
        loader =
            DocumentLoader::loadHTML(*navigation.html, navigation.request.url, userAgent, finished);
    } else {
        auto policy = [this](const net::Request& next) {
            auto keep = keepAlive();
            return allowedByDelegate(next, NavigationType::Other);
        };
        loader = DocumentLoader::load(navigation.request, userAgent, policy, finished);
    }
    provisional = std::move(navigation);
    auto keep = keepAlive();
    if (auto target = delegate.lock()) target->webViewDidStartLoad(view);
}

void WebView::Engine::cancelProvisional() {
    if (!provisional) return;
    std::string url = provisional->request.url;
    provisional.reset();
    if (loader) loader->cancel();
    loader.reset();
    ++navigationCount;
    fail(WebError::make(WebErrorCode::Cancelled, "the load was cancelled", url));
}

void WebView::Engine::stop() {
    auto keep = keepAlive();
    cancelProvisional();
}

void WebView::Engine::fail(const WebError& error) {
    fnd::log::info("web view: load of %@ failed: %@", error.failingURL, error.description);
    if (auto target = delegate.lock()) target->webView_didFailLoadWithError(view, error);
}

void WebView::Engine::loadFinished(std::uint64_t id, std::optional<LoadedPage> page,
                                   std::optional<WebError> error) {
    if (id != navigationCount || !provisional) return;
    Navigation navigation = std::move(*provisional);
    provisional.reset();
    loader.reset();
    auto keep = keepAlive();
    if (error) return fail(*error);
    commit(std::move(navigation), std::move(*page));
}

void WebView::Engine::commit(Navigation navigation, LoadedPage page) {
    std::uint64_t document = ++documentCount;
    // The window of the first document is the one the view started with, so what was run in
    // it before (while the view showed nothing) is there for the page's first script.
    if (!showingInitialDocument) context = std::make_unique<ScriptContext>(*this);
    showingInitialDocument = false;
    context->setTimeBudget(budget);
    shown = page.request;
    HistoryItem item{shown, navigation.html, page.title};
    switch (navigation.action) {
        case HistoryAction::Push:
            history.push(std::move(item));
            break;
        case HistoryAction::Replace:
            history.replaceCurrent(std::move(item));
            break;
        case HistoryAction::Step:
            if (history.move(navigation.step))
                *history.current() = std::move(item);
            else
                history.push(std::move(item));
            break;
    }
    committing = true;
    context->beginDocument(shown.url, page.title, page.baseURL);
    runScripts(page, document);
    if (document == documentCount) {
        context->finishParsing();
        context->finishLoading();
        if (auto* current = history.current()) current->title = context->title();
    }
    committing = false;
    view.setNeedsDisplay();
    if (document != documentCount) return;
    if (auto target = delegate.lock()) target->webViewDidFinishLoad(view);
}

void WebView::Engine::runScripts(const LoadedPage& page, std::uint64_t document) {
    for (const auto& script : page.scripts) {
        if (document != documentCount) return;  // a dialog's owner loaded something else
        if (!script.error.empty()) {
            scriptConsoleMessage(ConsoleLevel::Error, script.error);
            continue;
        }
        ScriptResult result = context->evaluate(script.source, script.url, script.line);
        if (!result.ok()) context->reportError(result);
    }
}

void WebView::Engine::goInHistory(int delta) {
    const HistoryItem* item = history.itemAt(delta);
    if (!item) return;
    Navigation navigation;
    navigation.request = item->request;
    navigation.html = item->html;
    navigation.type =
        item->wasPosted() ? NavigationType::FormResubmitted : NavigationType::BackForward;
    navigation.action = HistoryAction::Step;
    navigation.step = delta;
    navigate(std::move(navigation));
}

void WebView::Engine::reload() {
    const HistoryItem* item = history.current();
    if (!item) return;
    Navigation navigation;
    navigation.request = item->request;
    navigation.html = item->html;
    navigation.type = item->wasPosted() ? NavigationType::FormResubmitted : NavigationType::Reload;
    navigation.action = HistoryAction::Replace;
    navigate(std::move(navigation));
}

ScriptResult WebView::Engine::evaluate(const std::string& script) {
    auto keep = keepAlive();
    ScriptResult result = context->evaluate(script);
    if (!result.ok()) fnd::log::warn("web view: script failed: %@", result.error);
    return result;
}

// Navigations asked for by script run after the script has returned, as browsers schedule
// them; one asked for by a document that is no longer shown is dropped.
void WebView::Engine::scriptRequestedNavigation(const ScriptNavigation& request) {
    std::weak_ptr<int> weak = alive;
    std::uint64_t document = documentCount;
    fnd::RunLoop::main().post([this, weak, document, request] {
        if (weak.expired() || document != documentCount) return;
        auto keep = keepAlive();
        Navigation navigation;
        navigation.request = net::Request::get(request.url);
        navigation.type = request.type;
        navigation.action = request.replace ? HistoryAction::Replace : HistoryAction::Push;
        if (!request.mainFrame) {
            allowedByDelegate(navigation.request, navigation.type);  // frames are not loaded
            return;
        }
        navigate(std::move(navigation));
    });
}

void WebView::Engine::scriptRequestedHistoryStep(int delta) {
    std::weak_ptr<int> weak = alive;
    std::uint64_t document = documentCount;
    fnd::RunLoop::main().post([this, weak, document, delta] {
        if (!weak.expired() && document == documentCount) goInHistory(delta);
    });
}

int WebView::Engine::scriptHistoryLength() {
    return static_cast<int>(std::max<std::size_t>(history.size(), 1));
}

std::shared_ptr<WebUIDelegate> WebView::Engine::dialogs() const {
    if (auto own = uiDelegate.lock()) return own;
    return defaultDialogs();
}

void WebView::Engine::scriptAlert(const std::string& message) {
    auto keep = keepAlive();
    if (auto target = dialogs())
        target->webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame(view, message,
                                                                            shown.url);
}

bool WebView::Engine::scriptConfirm(const std::string& message) {
    auto keep = keepAlive();
    auto target = dialogs();
    if (!target) return false;
    return target
        ->webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame(view, message, shown.url)
        .value_or(false);
}

void WebView::Engine::scriptConsoleMessage(ConsoleLevel level, const std::string& message) {
    if (level == ConsoleLevel::Error)
        fnd::log::info("web page %@: %@", shown.url, message);
    else
        fnd::log::debug("web page %@: %@", shown.url, message);
    auto keep = keepAlive();
    if (auto target = dialogs()) target->webView_didReceiveConsoleMessage(view, level, message);
}

std::string WebView::Engine::scriptUserAgent() {
    return customUserAgent ? *customUserAgent : WebView::defaultUserAgent();
}

std::pair<int, int> WebView::Engine::scriptViewportSize() {
    return {static_cast<int>(view.bounds().size.width),
            static_cast<int>(view.bounds().size.height)};
}

}  // namespace ui
