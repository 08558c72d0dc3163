/*
 * Fixture for tests of web page screens. It serves the page bridge script and page from both the
 * stub service and a TLS server on another port, loads the web engine in ephemeral mode, and opens
 * a key window. It also gives helpers to wait on the main run loop and to sign in or out.
 * RecordingNavigation turns each navigation call a page makes into one short line in heard, in
 * call order.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/dispatch.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/run_loop.h"
#include "kit/nav_request_delegate.h"
#include "net/url_cache.h"
#include "service/access_token_store.h"
#include "service/net_work_fun.h"
#include "support/app_test.h"
#include "support/http_server.h"
#include "support/service_stub.h"
#include "ui/alert_view.h"
#include "ui/application.h"
#include "ui/web/web_engine_loader.h"
#include "ui/web/web_view.h"
#include "ui/window.h"

namespace zorvan::testing {

// What a web page screen asked of its navigation, one line per request.
class RecordingNavigation : public fnd::Object, public nav_request_delegate {
  public:
    void close_web_view_with_web(const std::shared_ptr<my_web_view_controller>&) override {
        heard.push_back("close");
    }
    void open_web_from_set_with_url(const std::string& url) override {
        heard.push_back("link " + url);
    }
    void show_qiv_web_view() override { heard.push_back("home"); }
    void show_wai_web_view() override { heard.push_back("list"); }
    void show_list_view() override { heard.push_back("messages"); }
    void show_mine_web_view() override { heard.push_back("mine"); }
    void login_view() override { heard.push_back("sign-in"); }
    void complain_with_send_rec(const std::string& send, const std::string& rec) override {
        heard.push_back("complain " + send + " " + rec);
    }
    void chet_list_with_send_id_with_rec_id_with_name(const std::string& own,
                                                      const std::string& partner,
                                                      const std::string& name) override {
        heard.push_back("chat " + own + " " + partner + " " + name);
    }
    // One entry per call, in order, with parts joined by single spaces, such as "link " + url or
    // "chat own partner name".
    std::vector<std::string> heard;
};

// The service stand-in serving the test pages under the service's own origin, a second server
// on another port for foreign pages, the web engine with an in-memory store, and a window.
class WebPageTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Starts from a fresh shared application, so no state from an earlier test carries over.
        ui::Application::resetShared();
        ui::WebEngine* engine = ui::web_engine_loader::shared();
        ASSERT_NE(engine, nullptr);
        engine->setEphemeral(true);
        // TearDown still runs after the skip, with stub_ and foreign_ empty; resetting empty
        // pointers does nothing.
        if (!engine->available()) GTEST_SKIP() << "no X display and no Xvfb";
        // Released here and again in TearDown, so sign-in state starts and ends fresh.
        net_work_fun::release_instance();
        stub_ = std::make_unique<ServiceStub>();
        foreign_ = std::make_unique<HttpServer>(HttpServer::Mode::TLS);
        // The same two files on both origins, so a page can load the script from either one.
        for (HttpServer* server : {&stub_->server(), foreign_.get()}) {
            serveFile(*server, "/js/drosk_tamberlo.js",
                      std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/web/js/drosk_tamberlo.js",
                      "text/javascript");
            serveFile(*server, "/web/bridge.html",
                      std::string(ZORVAN_FIXTURES_DIR) + "/web/bridge.html", "text/html");
        }
        // A path on the service origin that redirects to the foreign bridge page, for moving a
        // page across origins.
        stub_->server().route("GET", "/web/to-foreign",
                              Reply::redirect(foreign_->url("/web/bridge.html")));
        stub_->server().route("GET", "/mobile/app", page("<html><body>首页</body></html>"));
        // A 320 by 480 window, made key and visible so web views can be shown in it.
        window_ = std::make_shared<ui::Window>(gfx::Rect{0, 0, 320, 480});
        window_->makeKeyAndVisible();
    }
    void TearDown() override {
        // Visible alerts are dismissed without animation through their cancel button, so none
        // outlives the test.
        for (const auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), false);
        window_.reset();
        // Drained after the window goes, so work it queued finishes before the servers stop.
        drain();
        net::URLCache::setShared(nullptr);
        foreign_.reset();
        stub_.reset();
        net_work_fun::release_instance();
        AppTest::TearDown();
    }

    static Reply page(const std::string& html) {
        Reply reply = Reply::text(html);
        reply.contentType = "text/html; charset=utf-8";
        return reply;
    }
    static void serveFile(HttpServer& server, const std::string& path, const std::string& file,
                          const std::string& type) {
        // A file that cannot be read is served as an empty body.
        std::string body = fnd::file::read(file).value_or("");
        Reply reply = Reply::text(body);
        reply.contentType = type + "; charset=utf-8";
        server.route("GET", path, reply);
    }
    std::string serviceUrl(const std::string& path) const { return stub_->server().url(path); }
    std::string foreignUrl(const std::string& path) const { return foreign_->url(path); }

    static bool waitFor(const std::function<bool()>& condition, double seconds = 10) {
        return fnd::RunLoop::main().runUntil(condition, seconds);
    }
    static void drain() {
        // Up to 10 seconds of background work, then five main-loop turns of 10 ms each for replies
        // posted back to the main queue.
        fnd::dispatch::waitForBackgroundIdle(10);
        for (int i = 0; i < 5; ++i)
            fnd::RunLoop::main().runOnce(0.01);
    }
    static void signIn(const std::string& id, const std::string& token) {
        // Logs in with the id and stores the token with a refresh token of "refresh-" + token.
        net_work_fun::net_fun_instance()->login_with_id(id);
        access_token_store::store(token, "refresh-" + token, "1900000000");
    }
    static void signOut() {
        net_work_fun::net_fun_instance()->logout();
        access_token_store::remove_all();
    }

    std::unique_ptr<ServiceStub> stub_;
    std::unique_ptr<HttpServer> foreign_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace zorvan::testing
