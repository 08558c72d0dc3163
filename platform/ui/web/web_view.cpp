/*
 * Backs the public web view with a private Engine made in setUp, which holds the page backend, the
 * load state, the shown request and the editing flags. existingPage() can be null: most calls then
 * do nothing or return an empty result. setUp adds a scroll view whose scrolls and taps go to the
 * page, scaled from view points by engine->scale. The keyboard path works only while focusChanged
 * has marked a page field focused. Calls that wait on the page hold the value of keepAlive() for
 * the length of the wait.
 */
#include "ui/web/web_view.h"

#include <cstdio>
#include <mutex>

#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "fnd/thread_check.h"
#include "fnd/user_defaults.h"
#include "gfx/context.h"
#include "ui/keyboard.h"
#include "ui/scroll_view.h"
#include "ui/tap_gesture_recognizer.h"
#include "ui/web/web_address.h"
#include "ui/web/web_view_engine.h"

namespace ui {

namespace {

// The process-wide user agent set through setDefaultUserAgent. It is read and written only under
// this mutex, and nullopt means fall through to the user default and then the built-in agent.
std::mutex userAgentMutex;
std::optional<std::string> explicitUserAgent;

// The scroll view over the page: what the user scrolls there scrolls the page.
class PageScrollView final : public ScrollView {
  public:
    using ScrollView::ScrollView;
    // Called with the new offset after the base class has handled the change.
    std::function<void(gfx::Point)> scrolled;

  protected:
    void contentOffsetDidChange(gfx::Point oldOffset) override {
        ScrollView::contentOffsetDidChange(oldOffset);
        if (scrolled) scrolled(contentOffset());
    }
};

// A script string literal of the text.
std::string scriptString(const std::string& text) {
    // The literal is wrapped in double quotes, so `a"b` becomes `"a\"b"`.
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c == 0xE2 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xA8) {
            // U+2028 and U+2029 end a line in a script.
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Skips the two continuation bytes already written as one escape. Masking the third
            // byte with 0xFE matches both 0xA8 and 0xA9.
            i += 2;
        } else {
            // Every other byte, including the other multibyte UTF-8 sequences, is copied
            // unchanged.
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

WebView::WebView() {
    setUp();
}

WebView::WebView(const gfx::Rect& frame) : View(frame) {
    setUp();
}

WebView::~WebView() = default;

void WebView::setUp() {
    // Made first, because the scroll and tap handlers below capture a raw pointer to it.
    engine_ = std::make_unique<Engine>(*this);
    setBackgroundColor(gfx::Color::whiteColor());
    auto scroll = std::make_shared<PageScrollView>(bounds());
    scroll->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    scroll->setBackgroundColor(gfx::Color::clearColor());
    Engine* engine = engine_.get();
    scroll->scrolled = [engine](gfx::Point offset) {
        // Does nothing while engine->reflecting is set. It also does nothing before a page exists,
        // so scrolling never makes one.
        if (engine->reflecting || !engine->existingPage()) return;
        auto keep = engine->keepAlive();
        char script[96];
        std::snprintf(script, sizeof script, "window.scrollTo(%g, %g)",
                      static_cast<double>(offset.x), static_cast<double>(offset.y));
        // Waits at most one second for the page to scroll.
        engine->existingPage()->evaluate(script, 1);
    };
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addAction([engine](GestureRecognizer& recognizer) {
        if (recognizer.state() != GestureRecognizer::Recognized || !engine->existingPage()) return;
        // The location is taken in view points and multiplied by the scale. At scale 2, a tap at
        // (10, 20) reaches the page at (20, 40).
        gfx::Point at = recognizer.locationInView(&engine->view);
        engine->existingPage()->tap(at.x * engine->scale, at.y * engine->scale);
    });
    scroll->addGestureRecognizer(tap);
    addSubview(scroll);
    engine_->scrollView = std::move(scroll);
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    if (auto* page = engine_->existingPage()) {
        auto size = bounds().size;
        // The page is sized in view size times scale, clamped to at least one, so a width of 0.3
        // at scale 1 gives 1, not 0.
        page->resize(std::max(1, static_cast<int>(size.width * engine_->scale)),
                     std::max(1, static_cast<int>(size.height * engine_->scale)));
    }
}

void WebView::tapped(gfx::Point at) {
    if (auto* page = engine_->existingPage())
        page->tap(at.x * engine_->scale, at.y * engine_->scale);
}

void WebView::focusChanged(bool field) {
    // Holds a strong reference to the view, when a shared_ptr owns it, while responder changes
    // run.
    auto keep = weak_from_this().lock();
    // Set first, because becomeFirstResponder asks canBecomeFirstResponder, which reads this flag.
    engine_->fieldFocused = field;
    if (field)
        becomeFirstResponder();
    else if (isFirstResponder())
        resignFirstResponder();
}

bool WebView::canBecomeFirstResponder() const {
    return engine_->fieldFocused;
}

bool WebView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    Keyboard::Handover handover;
    if (!View::becomeFirstResponder()) return false;
    // editing is set before the keyboard is told, and endEditing clears it, so each begin is
    // paired with one end.
    engine_->editing = true;
    Keyboard::shared().inputDidBeginEditing(*this);
    return true;
}

bool WebView::resignFirstResponder() {
    // When the view is not first responder, the base class decides and editing is left alone.
    if (!isFirstResponder()) return View::resignFirstResponder();
    if (!View::resignFirstResponder()) return false;
    endEditing();
    return true;
}

void WebView::firstResponderWasCleared() {
    endEditing();
}

void WebView::willMoveToWindow(Window* window) {
    View::willMoveToWindow(window);
    // Leaving the screen ends editing without asking.
    if (!window && isFirstResponder()) clearFirstResponder();
}

void WebView::endEditing() {
    // Makes endEditing safe to call twice: the keyboard hears of the end only once per begin.
    if (!engine_->editing) return;
    engine_->editing = false;
    Keyboard::shared().inputDidEndEditing(*this);
}

bool WebView::insertText(const std::string& text) {
    auto* page = engine_->existingPage();
    if (!page || !engine_->fieldFocused) return false;
    page->typeText(text);
    return true;
}

bool WebView::deleteBackward() {
    auto keep = engine_->keepAlive();
    auto* page = engine_->existingPage();
    if (!page || !engine_->fieldFocused) return false;
    // Deleting counts as done only when the script ran without failure.
    return page->evaluate("document.execCommand('delete')", 1).ok();
}

// In a field of a form the return key sends the form, elsewhere it breaks the line.
void WebView::returnKeyPressed() {
    auto keep = engine_->keepAlive();
    auto* page = engine_->existingPage();
    if (!page || !engine_->fieldFocused) return;
    // An input inside a form requests submission, and an input outside a form does nothing. Any
    // other focused element, such as a textarea or editable content, gets a line break.
    page->evaluate(
        "(function () { var e = document.activeElement;"
        " if (e && e.tagName === 'INPUT') { if (e.form) e.form.requestSubmit(); }"
        " else document.execCommand('insertLineBreak'); })()",
        1);
}

bool WebView::hasText() const {
    auto keep = engine_->keepAlive();
    auto* page = engine_->existingPage();
    if (!page || !engine_->fieldFocused) return false;
    // The script's answer comes back as text, so only the exact text "true" counts. A failure or a
    // timeout reads as no text.
    return page->evaluate(
                   "(function () { var e = document.activeElement; return !!e && "
                   "((e.value || e.textContent || '').length > 0); })()",
                   1)
               .text == "true";
}

std::shared_ptr<WebViewDelegate> WebView::delegate() const {
    // Null once the weakly held delegate has gone.
    return engine_->delegate.lock();
}

void WebView::setDelegate(std::weak_ptr<WebViewDelegate> delegate) {
    engine_->delegate = std::move(delegate);
}

void WebView::setUIDelegate(std::weak_ptr<WebUIDelegate> delegate) {
    engine_->uiDelegate = std::move(delegate);
}

void WebView::loadRequest(const net::Request& request) {
    engine_->load(request);
}

void WebView::loadHTMLString_baseURL(const std::string& html, const std::string& baseURL) {
    engine_->loadHTML(html, baseURL);
}

void WebView::reload() {
    if (auto* page = engine_->existingPage()) {
        // The current agent is applied first, so the reload is sent with it.
        engine_->applyUserAgent();
        page->reload();
    }
}

void WebView::stopLoading() {
    engine_->stop();
}

void WebView::goBack() {
    if (auto* page = engine_->existingPage()) page->goBack();
}

void WebView::goForward() {
    if (auto* page = engine_->existingPage()) page->goForward();
}

bool WebView::canGoBack() const {
    auto* page = engine_->existingPage();
    return page && page->canGoBack();
}

bool WebView::canGoForward() const {
    auto* page = engine_->existingPage();
    return page && page->canGoForward();
}

bool WebView::isLoading() const {
    // Comes from the engine's load state, not from the page backend's isLoading.
    return engine_->loadOpen();
}

// Both go through the page, so the engine tells them apart as a user's link and form.
void WebView::followLink(const std::string& href) {
    // The href is resolved against the shown request's address. When resolving gives "", the href
    // is used as written.
    std::string url = web_address::resolve(request().url, href);
    engine_->navigateByScript(
        "(function () { var a = document.createElement('a'); a.href = " +
        scriptString(url.empty() ? href : url) +
        "; (document.body || document.documentElement).appendChild(a); a.click(); a.remove(); "
        "})()");
}

void WebView::submitForm(const std::string& action,
                         std::vector<std::pair<std::string, std::string>> fields,
                         const std::string& method) {
    std::string url = web_address::resolve(request().url, action);
    // Only "GET" or "get" gives a get form; any other method, "Get" included, posts.
    std::string script = "(function () { var f = document.createElement('form'); f.method = " +
                         scriptString(method == "GET" || method == "get" ? "get" : "post") +
                         "; f.action = " + scriptString(url.empty() ? action : url) + ";";
    // Each field becomes a hidden input. Names and values pass through scriptString, so quotes and
    // line breaks in them cannot end the literal.
    for (const auto& [name, value] : fields)
        script += " var i = document.createElement('input'); i.type = 'hidden'; i.name = " +
                  scriptString(name) + "; i.value = " + scriptString(value) + "; f.appendChild(i);";
    script += " (document.body || document.documentElement).appendChild(f); f.submit(); })()";
    engine_->navigateByScript(script);
}

const net::Request& WebView::request() const {
    // Same-document navigations (a fragment, history.pushState) move the address shown.
    if (auto* page = engine_->existingPage();
        page && engine_->loadState != Engine::Load::Open && !engine_->shown.url.empty()) {
        // Read only while no load is open and a document has been shown. A changed address
        // replaces the shown request with a plain GET of that address, dropping the method and
        // body it had.
        std::string url = page->url();
        if (!url.empty() && url != engine_->shown.url) engine_->shown = net::Request::get(url);
    }
    return engine_->shown;
}

std::string WebView::title() const {
    auto keep = engine_->keepAlive();
    auto* page = engine_->existingPage();
    return page ? page->title() : std::string();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    return evaluate(script).text;
}

void WebView::post(const std::string& script, ScriptAnswer answered) {
    FND_ASSERT_MAIN_THREAD();
    engine_->post(script, std::move(answered));
}

ScriptResult WebView::evaluate(const std::string& script) {
    // On the main thread the script runs directly. From any other thread this thread blocks until
    // the main thread has run it.
    if (fnd::RunLoop::main().isCurrent()) return engine_->evaluate(script);
    ScriptResult result;
    fnd::dispatch::main()->sync([&] { result = engine_->evaluate(script); });
    return result;
}

void WebView::postIn(const std::vector<std::string>& origins, const std::string& script,
                     ScriptAnswer answered) {
    FND_ASSERT_MAIN_THREAD();
    engine_->post(script, std::move(answered), &origins);
}

void WebView::postCallIn(const std::vector<std::string>& origins, const std::string& function,
                         const std::string& argument, ScriptAnswer answered) {
    FND_ASSERT_MAIN_THREAD();
    // The argument travels in the script slot and the function text as the extra parameter.
    engine_->post(argument, std::move(answered), &origins, &function);
}

ScriptResult WebView::evaluateIn(const std::vector<std::string>& origins,
                                 const std::string& script) {
    if (fnd::RunLoop::main().isCurrent()) return engine_->evaluate(script, &origins);
    ScriptResult result;
    fnd::dispatch::main()->sync([&] { result = engine_->evaluate(script, &origins); });
    return result;
}

void WebView::setScriptTimeBudget(double seconds) {
    // A value of zero or less restores the default, so 0 or -1 both give 10 seconds.
    engine_->budget = seconds > 0 ? seconds : 10;
}

double WebView::scriptTimeBudget() const {
    return engine_->budget;
}

void WebView::setDefaultUserAgent(std::optional<std::string> userAgent) {
    std::lock_guard lock(userAgentMutex);
    explicitUserAgent = std::move(userAgent);
}

std::string WebView::defaultUserAgent() {
    {
        std::lock_guard lock(userAgentMutex);
        // The lock is released before the user defaults are read. An empty "UserAgent" default is
        // skipped in favour of the built-in agent.
        if (explicitUserAgent) return *explicitUserAgent;
    }
    if (auto fromDefaults = fnd::UserDefaults::standard().string("UserAgent");
        fromDefaults && !fromDefaults->empty())
        return *fromDefaults;
    return builtInUserAgent();
}

const std::string& WebView::builtInUserAgent() {
    // Built once, on first use, and returned by reference for the life of the process.
    static const std::string agent =
        "Mozilla/5.0 (Linux; Mobile) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile";
    return agent;
}

void WebView::setCustomUserAgent(std::optional<std::string> userAgent) {
    engine_->customUserAgent = std::move(userAgent);
    // Takes effect on a page that already exists, not only on later loads.
    engine_->applyUserAgent();
}

std::string WebView::userAgent() const {
    return engine_->userAgent();
}

void WebView::setDocumentStartScript(const std::string& key, std::string source,
                                     std::vector<std::string> addressPatterns) {
    // The engine's map keeps one script per key, and an empty source erases the key.
    if (source.empty())
        engine_->startScripts.erase(key);
    else
        engine_->startScripts[key] = {source, addressPatterns};
    // An existing page gets the same key and source, so an empty source reaches it as a removal.
    if (auto* page = engine_->existingPage())
        page->setDocumentStartScript(key, source, addressPatterns);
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

// The page as the engine last drew it; a view that never loaded draws its background only.
void WebView::drawRect(gfx::Context& context, const gfx::Rect&) {
    auto* page = engine_->existingPage();
    if (!page) return;
    // The flag is cleared before the snapshot. A snapshot that gives nothing within two seconds
    // keeps the last picture and is not tried again until the page marks the picture stale once
    // more.
    if (engine_->pictureStale) {
        engine_->keepAlive();
        engine_->pictureStale = false;
        if (auto fresh = page->snapshot(2)) engine_->picture = std::move(fresh);
    }
    // The last picture is stretched to fill the view's bounds.
    if (engine_->picture) context.drawImage(engine_->picture, bounds());
}

}  // namespace ui
