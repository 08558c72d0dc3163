#pragma once

#include <memory>
#include <string>

#include "ui/web/script_result.h"
#include "ui/web/web_ui_delegate.h"
#include "ui/web/web_view_delegate.h"

namespace ui {

// A navigation a page's script asked for.
struct ScriptNavigation {
    std::string url;  // absolute
    NavigationType type = NavigationType::Other;
    bool mainFrame = true;  // false for an iframe's src
    bool replace = false;   // location.replace: no new history entry
};

// What a page's script reaches outside itself. Calls come on the main thread while the script
// runs; navigations should be carried out after it returns.
class ScriptContextClient {
  public:
    virtual ~ScriptContextClient() = default;
    virtual void scriptRequestedNavigation(const ScriptNavigation& navigation) = 0;
    virtual void scriptRequestedHistoryStep(int delta) = 0;
    virtual int scriptHistoryLength() = 0;
    virtual void scriptAlert(const std::string& message) = 0;
    virtual bool scriptConfirm(const std::string& message) = 0;
    virtual void scriptConsoleMessage(ConsoleLevel level, const std::string& message) = 0;
    virtual std::string scriptUserAgent() = 0;
    virtual std::pair<int, int> scriptViewportSize() = 0;
};

// One window of page script: a JavaScriptCore global with a small `window`, `document`,
// `location`, `history`, `navigator` and `console`, timers on the main run loop (so a
// VirtualClock drives them), and a time budget for each run of script. Main thread only.
//
// The window starts with an empty document ("about:blank"); beginDocument shows another one in
// the same window (the web view does that only for its first document, and otherwise makes a
// new context per document).
class ScriptContext {
  public:
    explicit ScriptContext(ScriptContextClient& client);
    // Cancels the timers; the client is not called again.
    ~ScriptContext();
    ScriptContext(const ScriptContext&) = delete;
    ScriptContext& operator=(const ScriptContext&) = delete;

    // A new document in this window: location, title, readyState "loading". Relative
    // addresses resolve against `baseURL` (the document's address when "").
    void beginDocument(const std::string& url, const std::string& title,
                       const std::string& baseURL = "");
    // readyState "interactive" and DOMContentLoaded; then "complete" and the window's load.
    void finishParsing();
    void finishLoading();
    // A same-document navigation (a fragment): location follows, hashchange fires.
    void changeLocation(const std::string& url);

    // Runs script in the window, stopped when it passes the time budget. Uncaught errors of
    // the page's own scripts should be reported by the caller (reportError).
    ScriptResult evaluate(const std::string& script, const std::string& sourceURL = "",
                          int line = 1);
    // Reports a failed run to the console as the page's uncaught error.
    void reportError(const ScriptResult& result);

    std::string title() const;
    std::string location() const;
    std::string readyState() const;

    // Seconds of processor time one run of script may take (default 10).
    void setTimeBudget(double seconds);
    double timeBudget() const;
    std::size_t pendingTimers() const;

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace ui
