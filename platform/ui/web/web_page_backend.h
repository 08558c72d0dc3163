#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/image.h"
#include "net/request.h"
#include "ui/web/script_result.h"
#include "ui/web/web_error.h"
#include "ui/web/web_ui_delegate.h"
#include "ui/web/web_view_delegate.h"

namespace ui {

// What the owner serves for a page request instead of the network.
struct ServedAnswer {
    int status = 200;
    std::string mimeType;  // "text/javascript", "image/png"; a charset may follow
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// What a page tells its owner, on the main thread. A hook may run inside a wait of the page
// (a script, a snapshot, a title): it must not destroy the page; the owner keeps it until the
// current run loop event has finished.
struct WebPageHooks {
    // Asked for every http and https request of the page's documents, scripts, pictures and
    // other resources; an answer is served as the response without touching the network (the
    // requesting page keeps its origin), no answer lets the request go out as usual. May be
    // asked more than once for one request; answers quickly (the page waits for it).
    std::function<std::optional<ServedAnswer>(const net::Request&)> serve;
    // Asked before every navigation; false refuses it and the page stays.
    std::function<bool(const net::Request&, NavigationType)> policy;
    // An allowed address of a scheme the engine does not load.
    std::function<void(const std::string& url)> unsupported;
    std::function<void()> started;
    // The main frame has a new document: from here on url() is its address and scripts run in
    // it, though its load may go on for long.
    std::function<void()> committed;
    std::function<void()> finished;
    std::function<void(const WebError&)> failed;
    std::function<void(const std::string& message)> alert;
    std::function<bool(const std::string& message)> confirm;
    std::function<std::optional<std::string>(const std::string& message,
                                             const std::string& defaultText)>
        prompt;
    // The page's console output and uncaught errors.
    std::function<void(ConsoleLevel, const std::string&)> console;
    // Something changed on screen; the owner redraws.
    std::function<void()> damaged;
};

// One page of the web engine, sized in page points. Every navigation of any frame is put to
// the policy first; only http, https, about:blank and data: addresses load, others are handed
// to `unsupported` once the policy has let them through. Certificate errors always fail the
// load. Main thread only.
class WebPageBackend {
  public:
    virtual ~WebPageBackend() = default;

    virtual void load(const net::Request& request) = 0;
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual bool isLoading() const = 0;
    virtual std::string url() const = 0;
    virtual std::string title() const = 0;
    virtual void resize(int width, int height) = 0;
    // "" restores the engine's own.
    virtual void setUserAgent(const std::string& userAgent) = 0;
    // Draws each page point as this many pixels (the screen's scale): the owner then sizes the
    // page and places taps in pixels, while the page's layout keeps its points.
    virtual void setZoom(double /*pixelsPerPoint*/) {}

    // A script run in every new top document whose address matches one of the patterns
    // ("https://*.example.cn/*"; patterns name no port, they match any), before the page's own
    // scripts.
    virtual void addDocumentStartScript(const std::string& source,
                                        const std::vector<std::string>& addressPatterns) = 0;
    // The same, kept under a key: a later call with the key replaces the script, an empty
    // source removes it. Takes effect from the next document on.
    virtual void setDocumentStartScript(const std::string& /*key*/, const std::string& source,
                                        const std::vector<std::string>& addressPatterns) {
        if (!source.empty()) addDocumentStartScript(source, addressPatterns);
    }
    // Messages from the page: a document calls
    //   document.dispatchEvent(new CustomEvent('nativemessage', {detail: JSON.stringify(
    //       {name: '<name>', body: <value>})}))
    // and the handler of that name gets the body as JSON text with the sending document's
    // origin ("https://host:port"). The origin is read where the page's scripts cannot reach
    // it, so a foreign frame cannot pass as the page. A message larger than 8 MiB, or whose
    // body nests deeper than 64 arrays and objects, is dropped.
    using MessageHandler =
        std::function<void(const std::string& origin, const std::string& bodyJSON)>;
    virtual void setMessageHandler(const std::string& name, MessageHandler handler) = 0;

    // What a finger does on the page, in page points: a tap (press and release of the primary
    // button), a drag (scrolls the page by the distance dragged), a wheel turn (steps); typed
    // text goes to the focused field.
    virtual void tap(float x, float y) = 0;
    virtual void drag(float fromX, float fromY, float toX, float toY) = 0;
    virtual void wheel(float x, float y, float deltaX, float deltaY) = 0;
    virtual void typeText(const std::string& text) = 0;
    // The page's scroll position and content size, in page points (zero when unknown). Like
    // title() and snapshot() it waits on the page's web process: all pages together wait at
    // most two seconds of wall time between two sleeps of the main run loop, and a page that
    // has committed its document and does not answer within the call's own budget (one second
    // here and for the title) is treated as evaluate treats one.
    struct ScrollMetrics {
        float offsetX = 0, offsetY = 0, contentWidth = 0, contentHeight = 0;
    };
    virtual ScrollMetrics scrollMetrics() = 0;

    // Runs script in the main frame and waits for its answer, at most `budgetSeconds` of wall
    // time. A page that does not answer in time has its web process ended, so the caller never
    // hangs on it: the load under way fails, and the page loads its document again once (a
    // page that stalls again shows nothing until the owner loads or navigates it). A page
    // whose process ended (or crashed) answers nothing at once until a load starts.
    //
    // A web process that ends for any reason ends the load under way once, with a failure,
    // and tells `damaged`; certificate and connection retries of that load are dropped.
    virtual ScriptResult evaluate(const std::string& script, double budgetSeconds) = 0;
    // Runs script in the main frame without waiting for its answer. Scripts run in the order
    // they were given, this one before any later evaluate. The answer, when asked for, comes
    // later from the main loop (a failure when nothing ran); it is dropped when the page goes
    // first. Nothing runs while the page's process has ended or a dialog of the page waits.
    virtual void post(const std::string& script,
                      std::function<void(const ScriptResult&)> answered) = 0;
    // As evaluate and post, for a script meant only for documents of the given origins
    // ("https://host:port", the port always written). The main frame's origin is read inside
    // the page when the script is about to run, in a script world of its own that the page's
    // scripts cannot reach; in a document of any other origin nothing of the script runs and
    // the answer is ScriptFailure::Refused. Pages whose policy forbids eval run none.
    virtual ScriptResult evaluateIn(const std::vector<std::string>& origins,
                                    const std::string& script, double budgetSeconds) = 0;
    virtual void postIn(const std::vector<std::string>& origins, const std::string& script,
                        std::function<void(const ScriptResult&)> answered) = 0;
    // As postIn, for a call: `function`, the text of a function expression, is called with
    // `argument` in the page's own world. The engine compiles a text once per document, so a
    // call sent often keeps its function the same and carries what changes in the argument.
    virtual void postCallIn(const std::vector<std::string>& origins, const std::string& function,
                            const std::string& argument,
                            std::function<void(const ScriptResult&)> answered) = 0;
    // The visible page as pixels (nullptr when the engine gave none within the budget, or the
    // frame's allowance was spent).
    virtual gfx::ImagePtr snapshot(double budgetSeconds = 5) = 0;
    // How many web processes the engine had to end because a page did not answer.
    virtual int terminations() const = 0;
};

// What the engine takes from the program that loaded it. The engine module carries no copy of
// the program's run loop, paths or log, so it reaches them only through here.
class WebEngineHost {
  public:
    virtual ~WebEngineHost() = default;
    // The callback runs on the main run loop, as one event, while the descriptor is readable.
    virtual void watch(int fd, std::function<void()> onReadable) = 0;
    // Runs each time the main run loop is about to sleep.
    virtual void beforeWait(std::function<void()> observer) = 0;
    // Where cookies and caches are kept when they are kept on disk.
    virtual std::string dataDirectory() = 0;
    virtual std::string cacheDirectory() = 0;
    // The application's own certificate authorities (PEM), trusted besides the system's; ""
    // when there are none.
    virtual std::string trustedCAFile() = 0;
    virtual void warn(const std::string& message) = 0;
    virtual gfx::ImagePtr imageFromARGB32(int width, int height, std::vector<std::uint8_t> pixels,
                                          int stride) = 0;
};

// The web engine of the process: one per process, loaded when the first web view is made.
class WebEngine {
  public:
    virtual ~WebEngine() = default;
    // Whether cookies and caches are kept on disk (the default) or in memory only. Effective
    // before the first page.
    virtual void setEphemeral(bool ephemeral) = 0;
    // Whether the engine can run here (a display could be had).
    virtual bool available() = 0;
    virtual std::string engineUserAgent() = 0;
    // A page in an offscreen window of the given size; a page that cannot run shows nothing
    // and answers nothing.
    virtual std::unique_ptr<WebPageBackend> makePage(int width, int height, WebPageHooks hooks) = 0;
};

// The one symbol the engine module exports, of this type. The host must outlive the process's
// pages; the engine returned lives as long as the process.
using WebEngineFactory = WebEngine* (*)(WebEngineHost* host);
inline constexpr const char* kWebEngineFactorySymbol = "zorvan_web_engine";

}  // namespace ui
