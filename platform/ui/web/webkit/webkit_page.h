/*
 * Declares the WebKitGTK page backend: static calls that set up the engine all pages share, one
 * page per instance with its state in a hidden Impl, and the WebPageBackend overrides for loading,
 * scripts, input and snapshots. Copying is deleted because the Impl is owned by one page, and its
 * address is registered with signal handlers and the served scheme.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/web/web_page_backend.h"

namespace ui {

namespace origin_guard {
// Only a pointer to it is needed here, so it is declared and not defined.
struct Call;
}

// One page of the WebKitGTK engine: a WebKit view in an offscreen GTK window of the given
// size, on the private display, its engine events delivered through the host's run loop.
class WebKitPage final : public WebPageBackend {
  public:
    using Hooks = WebPageHooks;

    // Must run before the first page makes the shared context, which reads the setting once.
    static void setEphemeral(bool ephemeral);
    // Starts the engine on the first call; each later call gives the first call's answer.
    static bool available();
    static std::string engineUserAgent();

    // If the engine cannot start, the page exists without a view and its calls do nothing.
    WebKitPage(int width, int height, Hooks hooks);
    ~WebKitPage() override;
    WebKitPage(const WebKitPage&) = delete;
    WebKitPage& operator=(const WebKitPage&) = delete;

    void load(const net::Request& request) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void stop() override;
    void reload() override;
    void goBack() override;
    void goForward() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    bool isLoading() const override;
    std::string url() const override;
    std::string title() const override;
    void resize(int width, int height) override;
    void setUserAgent(const std::string& userAgent) override;
    void setZoom(double pixelsPerPoint) override;
    void addDocumentStartScript(const std::string& source,
                                const std::vector<std::string>& addressPatterns) override;
    void setDocumentStartScript(const std::string& key, const std::string& source,
                                const std::vector<std::string>& addressPatterns) override;
    void setMessageHandler(const std::string& name, MessageHandler handler) override;
    void tap(float x, float y) override;
    void drag(float fromX, float fromY, float toX, float toY) override;
    void wheel(float x, float y, float deltaX, float deltaY) override;
    void typeText(const std::string& text) override;
    ScrollMetrics scrollMetrics() override;
    ScriptResult evaluate(const std::string& script, double budgetSeconds) override;
    void post(const std::string& script,
              std::function<void(const ScriptResult&)> answered) override;
    ScriptResult evaluateIn(const std::vector<std::string>& origins, const std::string& script,
                            double budgetSeconds) override;
    void postIn(const std::vector<std::string>& origins, const std::string& script,
                std::function<void(const ScriptResult&)> answered) override;
    void postCallIn(const std::vector<std::string>& origins, const std::string& function,
                    const std::string& argument,
                    std::function<void(const ScriptResult&)> answered) override;
    // By default, waits up to five seconds for the page to answer.
    gfx::ImagePtr snapshot(double budgetSeconds = 5) override;
    int terminations() const override;

  private:
    struct Impl;
    // Scripts run in the page's own world, or the guarded call when given (script unused).
    ScriptResult run(const std::string& script, double budgetSeconds,
                     const origin_guard::Call* guarded = nullptr);
    // Unlike run, returns at once and calls `answered` when the result arrives.
    void send(const std::string& script, std::function<void(const ScriptResult&)> answered,
              const origin_guard::Call* guarded = nullptr);
    // Its address is held by signal handlers and the served scheme; because the Impl lives on the
    // heap, that address stays the same for the page's whole life.
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
