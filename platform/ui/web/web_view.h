#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/request.h"
#include "ui/text_input.h"
#include "ui/view.h"
#include "ui/web/script_result.h"
#include "ui/web/web_ui_delegate.h"
#include "ui/web/web_view_delegate.h"

namespace ui {

class ScrollView;

// The in-app web view, on the web engine (platform/ui/web/webkit, loaded on first use). The
// engine's page is made on the first load or script call, so a view that is only built never
// starts the engine. Pages and their resources come from the shared URL cache when it has them,
// else from the network. Every navigation, the page's own and its frames' included, is put to
// the delegate first. The view draws the page as the engine last drew it; its scroll view
// follows the page's scroll position and size.
//
// Main thread only, except stringByEvaluatingJavaScriptFromString and evaluate, which hand the
// script to the main thread and wait. Loads complete on the main run loop.
class WebView : public View, public TextInput {
  public:
    WebView();
    explicit WebView(const gfx::Rect& frame);
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const;
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate);
    void setUIDelegate(std::weak_ptr<WebUIDelegate> delegate);
    // Dialogs of web views without a UI delegate of their own; none answers nothing.
    static void setDefaultUIDelegate(std::shared_ptr<WebUIDelegate> delegate);

    // Navigations of type Other. Only http, https, data: and about:blank load; tel:, sms: and
    // mailto: addresses the delegate allows are offered outside (ui::Application::openURL); any
    // other scheme reaches the delegate only, and fails with UnsupportedURL if it lets it through.
    void loadRequest(const net::Request& request);
    // A page from text; relative addresses resolve against the base ("about:blank" when "").
    void loadHTMLString_baseURL(const std::string& html, const std::string& baseURL);
    void reload();
    // Cancels the load under way (it fails with WebErrorCode::Cancelled).
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;

    // What a user does on the page: a tap on a link, a form sent (form fields URL-encoded).
    void followLink(const std::string& href);
    void submitForm(const std::string& action,
                    std::vector<std::pair<std::string, std::string>> fields,
                    const std::string& method = "POST");

    // The request of the document in the page: from the moment the engine commits a new
    // document (long before its load may finish) it is that document's; its address follows
    // same-document navigations. An empty request before the first document.
    const net::Request& request() const;
    std::string title() const;

    // Runs script in the page now and returns its result as text ("" for a failure, an
    // object or undefined), as the phone platform's web view did.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // The same with the failure told apart.
    ScriptResult evaluate(const std::string& script);
    // Runs script in the page without waiting for its answer. It runs before any script
    // evaluated later. The answer, when asked for, comes later from the main loop (a failure
    // when nothing ran), never once the view has gone. Main thread only.
    using ScriptAnswer = std::function<void(const ScriptResult&)>;
    void post(const std::string& script, ScriptAnswer answered = nullptr);
    // The same, for scripts meant only for documents of the given origins ("https://host:port",
    // the port always written; see web_address::origin): the page's origin is checked inside
    // the page, where its scripts cannot reach, when the script runs, so a document that has
    // replaced the one asked about meanwhile runs nothing (ScriptFailure::Refused).
    ScriptResult evaluateIn(const std::vector<std::string>& origins, const std::string& script);
    void postIn(const std::vector<std::string>& origins, const std::string& script,
                ScriptAnswer answered = nullptr);
    // The same for a call sent often: `function`, the text of a function expression, is called
    // with `argument` in the page. Each text is compiled once per document, so the function
    // stays the same from call to call and what changes travels in the argument.
    void postCallIn(const std::vector<std::string>& origins, const std::string& function,
                    const std::string& argument, ScriptAnswer answered = nullptr);
    // Seconds the view waits for one script's answer (default 10). A page that does not
    // answer in time has its web process ended and shows nothing until it loads again.
    void setScriptTimeBudget(double seconds);
    double scriptTimeBudget() const;

    // The user agent of every web view: the one set here, else the user default "UserAgent",
    // else the built-in one. A view may have its own.
    static void setDefaultUserAgent(std::optional<std::string> userAgent);
    static std::string defaultUserAgent();
    static const std::string& builtInUserAgent();
    void setCustomUserAgent(std::optional<std::string> userAgent);
    std::string userAgent() const;

    // A script run at the start of every later top document whose address matches one of the
    // patterns (see WebPageBackend::addDocumentStartScript), kept under a key: the same key
    // replaces it, an empty source removes it.
    void setDocumentStartScript(const std::string& key, std::string source,
                                std::vector<std::string> addressPatterns);

    bool scalesPageToFit() const;
    void setScalesPageToFit(bool scales);
    // The scroll view the page would scroll in; fills the web view.
    std::shared_ptr<ScrollView> scrollView() const;

    void drawRect(gfx::Context& context, const gfx::Rect& rect) override;
    void layoutSubviews() override;

    // The keyboard types into the page's focused field: a tap that focuses a field of the page
    // makes the view first responder, a tap elsewhere ends it.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool insertText(const std::string& text) override;
    bool deleteBackward() override;
    void returnKeyPressed() override;
    bool hasText() const override;
    KeyboardType keyboardType() const override { return KeyboardType::Default; }
    ReturnKeyType returnKeyType() const override { return ReturnKeyType::Default; }

  protected:
    void firstResponderWasCleared() override;
    void willMoveToWindow(Window* window) override;

  private:
    struct Engine;
    void setUp();
    void tapped(gfx::Point at);
    void focusChanged(bool field);
    void endEditing();
    std::unique_ptr<Engine> engine_;
};

}  // namespace ui
