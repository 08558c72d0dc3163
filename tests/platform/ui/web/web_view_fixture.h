/*
 * Gives the web view tests a shared fixture: a fresh application, the shared web engine set to
 * keep no data, a shared URL cache under the test's home, a 320 by 480 view and a delegate that
 * logs what the view reports. Tests route pages on the local server with page(), drive the view,
 * then wait on the main run loop through load(), settle(), startedLoad() or drain(), which watch
 * the delegate's counts. A test is skipped when the engine reports it cannot run.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "fnd/run_loop.h"
#include "fnd/sandbox.h"
#include "net/url_cache.h"
#include "support/app_test.h"
#include "support/http_server.h"
#include "ui/application.h"
#include "ui/web/web_engine_loader.h"
#include "ui/web/web_view.h"

namespace zorvan::testing {

// Records what a web view tells its delegate, as "ask:<type>:<url>", "start", "finish",
// "fail:<code>"; refuses the navigations `refuse` picks.
class RecordingWebDelegate : public ui::WebViewDelegate, public ui::WebUIDelegate {
  public:
    // Logs the navigation and keeps the request before calling onAsk, so a hook finds it already
    // recorded; the answer allows the load unless refuse is set and picks this address.
    std::optional<bool> webView_shouldStartLoadWithRequest_navigationType(
        ui::WebView& view, const net::Request& r, ui::NavigationType type) override {
        events.push_back(std::string("ask:") + ui::toString(type) + ":" + r.url);
        requests.push_back(r);
        if (onAsk) onAsk(view, r);
        return !(refuse && refuse(r.url));
    }
    void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
    // Counted in finished as well as logged, since ended() adds finishes and failures to tell when
    // a load is over.
    void webViewDidFinishLoad(ui::WebView& view) override {
        events.push_back("finish");
        ++finished;
        if (onFinish) onFinish(view);
    }
    void webView_didFailLoadWithError(ui::WebView& view, const ui::WebError& error) override {
        events.push_back(std::string("fail:") + ui::toString(error.code));
        errors.push_back(error);
        if (onFail) onFail(view);
    }
    void webView_runJavaScriptAlertPanelWithMessage_initiatedByFrame(ui::WebView&,
                                                                     const std::string& message,
                                                                     const std::string&) override {
        dialogs.push_back("alert:" + message);
    }
    // Answers yes, so a page's confirm() sees true.
    std::optional<bool> webView_runJavaScriptConfirmPanelWithMessage_initiatedByFrame(
        ui::WebView&, const std::string& message, const std::string&) override {
        dialogs.push_back("confirm:" + message);
        return true;
    }
    // Only error-level console messages are kept.
    void webView_didReceiveConsoleMessage(ui::WebView&, ui::ConsoleLevel level,
                                          const std::string& message) override {
        if (level == ui::ConsoleLevel::Error) consoleErrors.push_back(message);
    }

    // Grows by one per load that finishes or fails; the waits compare it with the value read
    // before a load.
    int ended() const { return finished + static_cast<int>(errors.size()); }
    // Keeps the ask entries in order, e.g. {ask:link:u, start, finish} gives {ask:link:u}.
    std::vector<std::string> asked() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.rfind("ask:", 0) == 0) out.push_back(e);
        return out;
    }

    std::vector<std::string> events;
    std::vector<net::Request> requests;
    std::vector<ui::WebError> errors;
    std::vector<std::string> dialogs;
    std::vector<std::string> consoleErrors;
    int finished = 0;
    std::function<bool(const std::string&)> refuse;
    std::function<void(ui::WebView&, const net::Request&)> onAsk;
    std::function<void(ui::WebView&)> onFinish;
    std::function<void(ui::WebView&)> onFail;
};

class WebViewTest : public AppTest {
  protected:
    // The application is reset before the engine is asked for, and the view and delegate are made
    // only after the skip, so a skipped test builds neither.
    void SetUp() override {
        AppTest::SetUp();
        ui::Application::resetShared();
        ui::WebEngine* engine = ui::web_engine_loader::shared();
        ASSERT_NE(engine, nullptr);
        engine->setEphemeral(true);
        if (!engine->available()) GTEST_SKIP() << "no X display and no Xvfb";
        net::URLCache::setShared(
            std::make_shared<net::URLCache>(1 << 20, 0, home() + "/url-cache"));
        web = fnd::make<ui::WebView>(gfx::Rect{0, 0, 320, 480});
        delegate = std::make_shared<RecordingWebDelegate>();
        web->setDelegate(delegate);
        web->setUIDelegate(delegate);
    }
    // Drops the view first, then restores the shared cache and the defaults tests change, so the
    // next test starts with the built-in user agent and no default UI delegate.
    void TearDown() override {
        web.reset();
        net::URLCache::setShared(nullptr);
        ui::WebView::setDefaultUserAgent(std::nullopt);
        ui::WebView::setDefaultUIDelegate(nullptr);
        AppTest::TearDown();
    }

    void page(const std::string& path, const std::string& html, int status = 200) {
        Reply reply = Reply::text(html, status);
        reply.contentType = "text/html; charset=utf-8";
        server.route("GET", path, reply);
    }
    // Bounds of the waits for a load: generous, as the first load starts the engine's processes,
    // which takes a while under the sanitizers on a busy machine.
    static constexpr double kLoadBound = 30;

    // Waits until the load in flight has finished or failed.
    bool settle(double seconds = kLoadBound) {
        // Read before waiting, so only a load ending after this call counts, and the view must
        // also have stopped loading.
        int before = delegate->ended();
        return fnd::RunLoop::main().runUntil(
            [&] { return delegate->ended() > before && !web->isLoading(); }, seconds);
    }
    bool load(const std::string& path, double seconds = kLoadBound) {
        // Read before the request is made, so a load that ends inside loadRequest is still seen.
        int before = delegate->ended();
        web->loadRequest(net::Request::get(server.url(path)));
        return fnd::RunLoop::main().runUntil(
            [&] { return delegate->ended() > before && !web->isLoading(); }, seconds);
    }
    // Waits until the engine has started the load asked for.
    bool startedLoad() {
        // Only the last event is looked at, so a start already followed by a failure does not
        // count.
        return fnd::RunLoop::main().runUntil(
            [&] { return !delegate->events.empty() && delegate->events.back() == "start"; },
            kLoadBound);
    }
    // Lets posted work (navigations asked for by script) run.
    void drain() {
        // Five short turns of the loop, about 0.05 seconds at most, for work already posted; it
        // waits on no condition.
        for (int i = 0; i < 5; ++i)
            fnd::RunLoop::main().runOnce(0.01);
    }
    std::string js(const std::string& script) {
        return web->stringByEvaluatingJavaScriptFromString(script);
    }

    HttpServer server;
    std::shared_ptr<ui::WebView> web;
    std::shared_ptr<RecordingWebDelegate> delegate;
};

}  // namespace zorvan::testing
