#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "net/request.h"
#include "ui/web/script_result.h"
#include "ui/web/web_error.h"
#include "ui/web/web_ui_delegate.h"
#include "ui/web/web_view_delegate.h"

namespace ui {

// One page of the WebKitGTK engine: a WebKit view in an offscreen GTK window of the given
// size, on the private display, its engine events delivered through fnd::RunLoop::main().
// Every navigation of any frame is put to the policy first; only http, https, about:blank and
// data: addresses load, others are handed to `unsupported` once the policy has let them
// through. Certificate errors always fail the load. Main thread only.
class WebKitPage {
  public:
    struct Hooks {
        // Asked before every navigation; false refuses it and the page stays.
        std::function<bool(const net::Request&, NavigationType)> policy;
        // An allowed address of a scheme the engine does not load.
        std::function<void(const std::string& url)> unsupported;
        std::function<void()> started;
        std::function<void()> finished;
        std::function<void(const WebError&)> failed;
        std::function<void(const std::string& message)> alert;
        std::function<bool(const std::string& message)> confirm;
        std::function<std::optional<std::string>(const std::string& message,
                                                 const std::string& defaultText)>
            prompt;
        // The page's console output and uncaught errors.
        std::function<void(ConsoleLevel, const std::string&)> console;
        // Something changed on screen (the offscreen window was drawn); the owner redraws.
        std::function<void()> damaged;
    };

    // Whether the process-wide web context keeps cookies and caches on disk under the
    // application home (the default) or in memory only. Effective before the first page.
    static void setEphemeral(bool ephemeral);
    // Whether the engine can run here (a display could be had).
    static bool available();

    WebKitPage(int width, int height, Hooks hooks);
    ~WebKitPage();
    WebKitPage(const WebKitPage&) = delete;
    WebKitPage& operator=(const WebKitPage&) = delete;

    void load(const net::Request& request);
    void loadHTML(const std::string& html, const std::string& baseURL);
    void stop();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    std::string url() const;
    std::string title() const;
    void resize(int width, int height);
    void setUserAgent(const std::string& userAgent);
    static std::string engineUserAgent();

    // A script run in every new top document whose address matches one of the patterns
    // ("https://*.example.cn/*"; patterns name no port, they match any), before the page's own
    // scripts.
    void addDocumentStartScript(const std::string& source,
                                const std::vector<std::string>& addressPatterns);
    // Messages from the page: a document calls
    //   document.dispatchEvent(new CustomEvent('nativemessage', {detail: JSON.stringify(
    //       {name: '<name>', body: <value>})}))
    // and the handler of that name gets the body as JSON text with the sending document's
    // origin ("https://host:port"). The origin is read where the page's scripts cannot reach
    // it, so a foreign frame cannot pass as the page.
    using MessageHandler =
        std::function<void(const std::string& origin, const std::string& bodyJSON)>;
    void setMessageHandler(const std::string& name, MessageHandler handler);

    // What a finger does on the page, in page points: a tap (press and release of the primary
    // button), a drag (scrolls the page by the distance dragged), a wheel turn (steps); typed
    // text goes to the focused field.
    void tap(float x, float y);
    void drag(float fromX, float fromY, float toX, float toY);
    void wheel(float x, float y, float deltaX, float deltaY);
    void typeText(const std::string& text);
    // The page's scroll position and content size, in page points (zero when unknown).
    struct ScrollMetrics {
        float offsetX = 0, offsetY = 0, contentWidth = 0, contentHeight = 0;
    };
    ScrollMetrics scrollMetrics();

    // Runs script in the main frame and waits for its answer, at most `budgetSeconds` of wall
    // time. A page that does not answer in time has its web process ended, so the caller never
    // hangs on it; the page then shows nothing until it loads again.
    ScriptResult evaluate(const std::string& script, double budgetSeconds);
    // The visible page as pixels (nullptr when the engine gave none within the budget).
    gfx::ImagePtr snapshot(double budgetSeconds = 5);
    // How many web processes the engine had to end because a page did not answer.
    int terminations() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
