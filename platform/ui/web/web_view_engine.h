#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/image.h"
#include "net/request.h"
#include "ui/web/web_page_backend.h"
#include "ui/web/web_view.h"

namespace ui {

// The workings of one WebView: its page of the web engine (made on first use, so a view that
// only exists never loads the engine), the delegates, and the load the delegate was told of.
// Owned by its WebView; main thread only.
struct WebView::Engine final {
    explicit Engine(WebView& owner);
    ~Engine();

    // The page, made on the first call; nullptr when the engine cannot run here.
    WebPageBackend* page();
    WebPageBackend* existingPage() const { return page_.get(); }

    // A load the owner asks for: put to the delegate here when the engine would not load it.
    void load(const net::Request& request);
    void loadHTML(const std::string& html, const std::string& baseURL);
    void stop();
    // Scripts for any document, or (origins given) for documents of those origins only.
    ScriptResult evaluate(const std::string& script,
                          const std::vector<std::string>* origins = nullptr);
    // With a function (origins given), `script` is the argument it is called with.
    void post(const std::string& script, ScriptAnswer answered,
              const std::vector<std::string>* origins = nullptr,
              const std::string* function = nullptr);
    // Runs script that makes the page navigate as a user would (a link, a form).
    void navigateByScript(const std::string& script);
    std::string userAgent() const;
    void applyUserAgent();
    // Reads the page's scroll position and size into the scroll view.
    void reflectScroll();
    void fail(const WebError& error);
    // Called before anything that waits on the page: keeps the view alive until the current
    // event has finished (nullptr when the view is not owned by a shared pointer).
    std::shared_ptr<View> keepAlive();

    WebView& view;
    std::weak_ptr<WebViewDelegate> delegate;
    std::weak_ptr<WebUIDelegate> uiDelegate;
    double budget = 10;
    std::optional<std::string> customUserAgent;
    bool scalesPageToFit = false;
    std::shared_ptr<ScrollView> scrollView;
    net::Request shown;  // the request of the document shown
    // The load the delegate was told of: none, one started and not yet ended, or one whose
    // document has replaced the one shown (the view stands for it from then on).
    enum class Load : std::uint8_t { None, Open, Committed };
    Load loadState = Load::None;
    bool loadOpen() const { return loadState != Load::None; }
    std::string loadingURL;
    // The time the owner's load may take, armed when the engine starts it.
    double pendingTimeout = 0;
    std::uint64_t loadCount = 0;  // tells a timed load from a later one
    // Keyed document-start scripts of the owner, given to the page when it is made.
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> startScripts;
    // Pixels per point of the page, the screen's scale when the page was made.
    float scale = 1;
    gfx::ImagePtr picture;
    bool pictureStale = true;
    bool reflecting = false;  // the scroll view is being set from the page
    bool reflectPosted = false;
    bool fieldFocused = false;  // the page's focus is in a field the keyboard types into
    bool editing = false;       // the keyboard is up for the view
    // Work posted for later checks this to know the engine is still there.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

  private:
    WebPageHooks hooks();
    bool allowedByDelegate(const net::Request& request, NavigationType type);
    void unsupported(const std::string& url);
    void started();
    void committed();
    void finished();
    void failed(const WebError& error);
    void damaged();
    std::shared_ptr<WebUIDelegate> dialogs() const;

    std::unique_ptr<WebPageBackend> page_;
    bool unavailable_ = false;
};

}  // namespace ui
