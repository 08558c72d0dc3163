#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/request.h"
#include "ui/web/back_forward_list.h"
#include "ui/web/document_loader.h"
#include "ui/web/script_context.h"
#include "ui/web/web_view.h"

namespace ui {

// The workings of one WebView: navigation policy, the load under way, the shown document's
// script window and the back history. Owned by its WebView; main thread only.
struct WebView::Engine final : ScriptContextClient {
    enum class HistoryAction { Push, Replace, Step };

    struct Navigation {
        net::Request request;
        NavigationType type = NavigationType::Other;
        HistoryAction action = HistoryAction::Push;
        int step = 0;                     // for Step
        std::optional<std::string> html;  // a page given as text
    };

    explicit Engine(WebView& owner);
    ~Engine() override;

    void navigate(Navigation navigation);
    void stop();
    void goInHistory(int delta);
    void reload();
    ScriptResult evaluate(const std::string& script);

    // ScriptContextClient
    void scriptRequestedNavigation(const ScriptNavigation& navigation) override;
    void scriptRequestedHistoryStep(int delta) override;
    int scriptHistoryLength() override;
    void scriptAlert(const std::string& message) override;
    bool scriptConfirm(const std::string& message) override;
    void scriptConsoleMessage(ConsoleLevel level, const std::string& message) override;
    std::string scriptUserAgent() override;
    std::pair<int, int> scriptViewportSize() override;

    WebView& view;
    std::weak_ptr<WebViewDelegate> delegate;
    std::weak_ptr<WebUIDelegate> uiDelegate;
    std::unique_ptr<ScriptContext> context;
    bool showingInitialDocument = true;
    net::Request shown;  // the request of the document shown
    BackForwardList history;
    std::optional<Navigation> provisional;
    std::shared_ptr<DocumentLoader> loader;
    std::uint64_t navigationCount = 0;  // tells a load under way from a later one
    std::uint64_t documentCount = 0;    // tells the document shown from a later one
    bool committing = false;
    double budget = 10;
    std::optional<std::string> customUserAgent;
    bool scalesPageToFit = false;
    std::shared_ptr<ScrollView> scrollView;
    // Work posted for later checks this to know the engine is still there.
    std::shared_ptr<int> alive = std::make_shared<int>(0);

  private:
    bool allowedByDelegate(const net::Request& request, NavigationType type);
    void startLoad(Navigation navigation);
    void loadFinished(std::uint64_t id, std::optional<LoadedPage> page,
                      std::optional<WebError> error);
    void commit(Navigation navigation, LoadedPage page);
    void runScripts(const LoadedPage& page, std::uint64_t document);
    void cancelProvisional();
    void fail(const WebError& error);
    std::shared_ptr<WebUIDelegate> dialogs() const;
    std::shared_ptr<View> keepAlive();
};

}  // namespace ui
