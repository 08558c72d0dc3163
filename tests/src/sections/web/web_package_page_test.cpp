/*
 * Loads pages from an installed offline web package into the real web screen and checks what the
 * pages get. installPackage writes a zip whose cacheConfig.json maps service addresses to files in
 * the archive, then installs it into the documents folder. open builds my_web_view_controller with
 * all four delegates set to a RecordingNavigation, loads a link and waits until that link has
 * finished loading. js runs script in that page and returns the result as text. The cases cover
 * serving pages without the server, choosing the right first address, refusing package files to
 * foreign pages, addresses with fragments, and a payment round trip through a partner app.
 */
#include <gtest/gtest.h>

#include "fnd/str.h"
#include "partner_returns.h"
#include "sdk/share_clients.h"
#include "sdk/stand_ins.h"
#include "sdk/wx_api.h"
#include "sections/web/individual_cache.h"
#include "sections/web/js_web_view.h"
#include "sections/web/my_web_view_controller.h"
#include "service/web_package_installer.h"
#include "src/base/zip_test_support.h"
#include "support/fixture_people.h"
#include "support/screens.h"
#include "ui/render.h"
#include "web_page_test.h"

namespace zorvan::testing {
namespace {

// A missing resource reads as an empty string, so the page is empty rather than the test failing
// here.
std::string demoFile(const std::string& name) {
    return fnd::file::read(std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/web/" + name)
        .value_or("");
}

// Booking a photographer of the fixtures, filled as the demo service fills it.
std::string bookPage() {
    // Fills book.html's placeholders with the first fixture photographer, using id 20001 and a
    // price of 400.
    const auto& person = fixturePhotographer(0);
    std::string page = fnd::str::replace(demoFile("book.html"), "{{ID}}", "20001");
    page = fnd::str::replace(page, "{{NAME}}", person.name);
    page = fnd::str::replace(page, "{{OFFER}}", "人像约拍 · 2小时 · ¥400");
    page = fnd::str::replace(page, "{{PRICE}}", "400");
    return fnd::str::replace(page, "{{ROLE}}", person.roleName);
}

// The demo's booking page, its style sheet, the bridge script and a script of the package only.
class WebPackagePageTest : public WebPageTest {
  protected:
    void SetUp() override {
        WebPageTest::SetUp();
        if (IsSkipped()) return;
        // Forces the reachability state to mobile for every test; TearDown clears the override.
        net::Reachability::setOverride(net::NetworkState::Mobile);
        nav_ = std::make_shared<RecordingNavigation>();
    }
    void TearDown() override {
        // Clears the screen's back target before releasing the screen.
        if (screen_) screen_->web()->web_clear_back_target();
        screen_.reset();
        sdk::reset();
        net::Reachability::clearOverride();
        WebPageTest::TearDown();
    }
    // With the screen's first address ("/mobile/app", the Mine page) in it too, when asked.
    void installPackage(bool withMinePage = false) {
        const std::string book = serviceUrl("/web-host/book/20001");
        // Keys are full service addresses and values are paths inside the archive; each value must
        // match a ZipEntry name below.
        nlohmann::json table = {
            {book, "pages/book.html"},
            {serviceUrl("/web-host/static/css/pages.css"), "css/pages.css"},
            {serviceUrl("/web-host/static/js/drosk_tamberlo.js"), "js/drosk_tamberlo.js"},
            {serviceUrl("/web-host/static/js/pages.js"), "js/pages.js"},
            {serviceUrl("/web-host/static/js/secret.js"), "js/secret.js"}};
        std::vector<ZipEntry> files = {{"pages/book.html", bookPage()},
                                       {"css/pages.css", demoFile("css/pages.css")},
                                       {"js/drosk_tamberlo.js", demoFile("js/drosk_tamberlo.js")},
                                       {"js/pages.js", demoFile("js/pages.js")},
                                       {"js/secret.js", "window.secret = 'package';"}};
        if (withMinePage) {
            // /mobile/app is the first address open() gives the screen, so this row puts that
            // address in the package too.
            table[serviceUrl("/mobile/app")] = "pages/mine.html";
            files.push_back(
                {"pages/mine.html", fnd::str::replace(demoFile("mine.html"), "{{TITLE}}", "我的")});
        }
        files.push_back(
            {"cacheConfig.json",
             nlohmann::json{{"currentVer", "2026.12.13"}, {"cacheTable", table}}.dump()});
        // ASSERT in a helper returns only from the helper, so a failed zip write or install stops
        // installPackage while the test itself carries on.
        TempDir dir;
        ASSERT_TRUE(writeZip(dir.file("web.zip"), files));
        ASSERT_EQ(
            web_package_installer::install_archive(
                dir.file("web.zip"), fnd::Sandbox::documentsPath(down_zip_cache::kPackageFolder),
                web_package_installer::default_limits()),
            web_package_installer::Outcome::Installed);
    }
    void open(const std::string& link) {
        screen_ = std::make_shared<my_web_view_controller>();
        // The screen starts at /mobile/app, and web_view_load_url then replaces it with the link.
        screen_->initWithNibName_bundle_with_url_withTitle(serviceUrl("/mobile/app"), true);
        screen_->setDelegate(nav_);
        screen_->setChet_delegate(nav_);
        screen_->setWeb_delegate(nav_);
        screen_->setLogin_delegate(nav_);
        screen_->view()->setFrame({0, 0, 320, 480});
        screen_->web_view_load_url(link);
        window_->setRootViewController(screen_);
        // Requiring both the link and an idle view waits past the first address's load.
        ASSERT_TRUE(waitFor([&] {
            auto web = screen_->web()->web_view();
            return web->request().url == link && !web->isLoading();
        }));
    }
    std::string js(const std::string& script) {
        return screen_->web()->web_view()->evaluate(script).text;
    }

    std::shared_ptr<RecordingNavigation> nav_;
    std::shared_ptr<my_web_view_controller> screen_;
};

TEST_F(WebPackagePageTest, APackagePageLoadsWithItsStylesAndScriptsWithoutTheWebHost) {
    installPackage();
    // Nothing on the server answers these addresses: only the package does. Opened under the
    // screen's bar, which shows the title and the way back.
    open(serviceUrl("/web-host/book/20001?showtitle=1"));
    // The title comes from the package page, and the red heading comes from the package's style
    // sheet.
    EXPECT_EQ(js("document.title"), "预约拍摄");
    EXPECT_EQ(js("getComputedStyle(document.querySelector('header h1')).color"),
              "rgb(192, 57, 43)");
    // The page's own title and back button stay out: one header, the bar's.
    EXPECT_EQ(js("getComputedStyle(document.querySelector('header h1')).display"), "none");
    EXPECT_EQ(js("String(document.querySelector('header .back'))"), "null");
    EXPECT_EQ(js("typeof DroskTamberlo"), "object");
    // The page keeps the service's origin.
    EXPECT_EQ(js("location.origin"), stub_->server().baseUrl());
    // rfind with position 0 checks for a prefix: no /web-host/ path may reach the server.
    for (const auto& request : stub_->server().requests())
        EXPECT_EQ(request.path.rfind("/web-host/", 0), std::string::npos) << request.path;
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("web_package_page.png")));
}

// The screen loads its first address (the Mine page) and at once the one it was opened for:
// with both in the package, the first one's answer must not take the second one's place.
TEST_F(WebPackagePageTest, TheAddressAScreenIsOpenedForWinsOverItsFirstAddressInThePackage) {
    installPackage(true);
    // Each visit builds a new screen, after clearing the previous screen's back target.
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        if (screen_) screen_->web()->web_clear_back_target();
        open(serviceUrl("/web-host/book/20001"));
        // Once the page answers a script, every question about the first address was answered
        // (the page may load once more when its host's certificate has been vouched for).
        EXPECT_TRUE(waitFor([&] { return js("document.title") == "预约拍摄"; }));
        ASSERT_TRUE(waitFor([&] { return !screen_->web()->web_view()->isLoading(); }));
        EXPECT_EQ(js("document.title"), "预约拍摄");
        EXPECT_EQ(js("location.href"), serviceUrl("/web-host/book/20001"));
    }
    // Across all three visits, the first address must have been served from the package each time.
    for (const auto& request : stub_->server().requests())
        EXPECT_NE(request.path, "/mobile/app") << "the first address went to the network";
}

TEST_F(WebPackagePageTest, AForeignPageGetsNothingFromTheServingHook) {
    installPackage();
    const std::string secret = serviceUrl("/web-host/static/js/secret.js");
    // The served scheme's own address of the script: its origin in hexadecimal.
    const std::string origin = secret.substr(0, secret.find('/', 8));
    std::string hex;
    // Writes each byte as two lowercase hex digits, high nibble first; ':' (0x3a) becomes "3a".
    for (unsigned char c : origin) {
        const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    const std::string served = "zorvan-served://" + hex + "/web-host/static/js/secret.js";
    // Tries the script by its normal address and by its served-scheme address, then writes
    // whatever window.secret holds into the title.
    const std::string probe = "<script src='" + secret + "'></script><script src='" + served +
                              "'></script><script>document.title = String(window.secret);"
                              "</script>";
    foreign_->route("GET", "/web/foreign.html",
                    page("<html><head><meta charset='utf-8'>" + probe + "</head></html>"));
    stub_->server().route("GET", "/web/own.html",
                          page("<html><head><meta charset='utf-8'>" + probe + "</head></html>"));
    // Another site's frame inside a service page asks for the script; it tells the page what
    // it got.
    foreign_->route("GET", "/web/frame.html",
                    page("<html><head><meta charset='utf-8'><script src='" + secret +
                         "'></script><script>parent.postMessage(String(window.secret), '*');"
                         "</script></head></html>"));
    stub_->server().route(
        "GET", "/web/framed.html",
        page("<html><head><meta charset='utf-8'><script>addEventListener('message', function (e) "
             "{ document.title = 'frame ' + e.data; });</script></head><body><iframe src='" +
             foreignUrl("/web/frame.html") + "'></iframe></body></html>"));
    struct Case {
        std::string url;
        std::string title;
    };
    // Only the service's own page gets the package script. The foreign page, and the foreign frame
    // inside a service page, both see undefined.
    const std::vector<Case> cases = {
        {foreignUrl("/web/foreign.html"), "undefined"},
        {serviceUrl("/web/own.html"), "package"},
        {serviceUrl("/web/framed.html"), "frame undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        open(c.url);
        // A 5-second wait; on failure, the message shows the title actually reached.
        EXPECT_TRUE(waitFor([&] { return js("document.title") == c.title; }, 5))
            << js("document.title");
    }
}

// A packaged address is served whatever fragment the page gives it, with its type among the
// headers the page reads.
TEST_F(WebPackagePageTest, APackagedAddressWithAFragmentIsServedWithItsType) {
    installPackage();
    stub_->server().route("GET", "/web/own.html",
                          page("<html><head><meta charset='utf-8'></head><body></body></html>"));
    open(serviceUrl("/web/own.html"));
    // The type is the first asking address's: what an earlier case of the run built goes.
    js_web_view::return_share_instance_cache()->remove_mem_cache();
    for (const std::string address :
         {"/web-host/static/js/secret.js?x=1.jpg#f", "/web-host/static/js/secret.js?x=1.jpg"}) {
        SCOPED_TRACE(address);
        // The JSON dump turns the address into a quoted JavaScript string.
        js("window.__got = ''; fetch(" + fnd::json::dump(nlohmann::json(address)) +
           ").then(function (r) { return r.text().then(function (t) {"
           " window.__got = r.status + ' ' + r.headers.get('Content-Type') + ' ' + t; }); })"
           ".catch(function (e) { window.__got = 'failed ' + e; });");
        EXPECT_TRUE(waitFor([&] { return !js("window.__got").empty(); }, 5));
        // Both spellings expect status 200, type image/jpeg and the package's body.
        EXPECT_EQ(js("window.__got"), "200 image/jpeg window.secret = 'package';");
    }
}

TEST_F(WebPackagePageTest, ABookingIsPaidThroughThePartnerAndConfirmedByTheService) {
    // This delegate hands the URLs the partner opens back to the partner router.
    ui::Application::shared().setDelegate(std::make_shared<PartnerReturns>());
    sdk::reset();
    sdk::WXClient::setWXAppInstalled(true);
    bool accept = false;
    // For each pay request, delivers a return URL on the main thread later: ret 0 when accepted,
    // -2 when not. accept is captured by reference, so each row's value is read at delivery time.
    sdk::WXApi::setPayPartner([&accept](const sdk::PayReq&) {
        fnd::dispatch::async_main([&accept] {
            ui::Application::shared().deliverURL(
                std::string("wx5d1c6a0e3f7b9a42://pay/?ret=") + (accept ? "0" : "-2"),
                "com.tencent.xin");
        });
    });
    // No package is installed in this test, so the server serves the bridge script and the style
    // sheet.
    serveFile(stub_->server(), "/web-host/static/js/drosk_tamberlo.js",
              std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/web/js/drosk_tamberlo.js",
              "text/javascript");
    serveFile(stub_->server(), "/web-host/static/css/pages.css",
              std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/web/css/pages.css", "text/css");
    stub_->server().route("GET", "/web-host/book/20001", page(bookPage()));
    int orders = 0;
    // Bodies without the token "tok" get code 1000. Order numbers count up from 100001, so the
    // cancelled first row gets ...100001 and the paid second row gets ...100002.
    stub_->server().route("POST", "/web-host/pay/order", [&orders](const RecordedRequest& r) {
        auto body = nlohmann::json::parse(r.body, nullptr, false);
        if (!body.is_object() || body.value("token", "") != "tok")
            return Reply::json(R"({"code":"1000","msg":"请先登录"})");
        return Reply::json(
            nlohmann::json{{"code", "0000"},
                           {"payment_no", "ZV20261213" + std::to_string(100001 + orders++)},
                           {"appid", "wx5d1c6a0e3f7b9a42"},
                           {"partnerid", "1900000109"},
                           {"prepayid", "wx1213"},
                           {"noncestr", "5K8264ILTKCH16CQ"},
                           {"timestamp", "1765584000"},
                           {"package", "Sign=WXPay"},
                           {"sign", "C380BEC2BFD727A4"}}
                .dump());
    });
    // The payment check always answers status 1.
    stub_->script("/ecpay/tenpay_wxapp_return_verify.php", {StubAnswer::json({{"status", "1"}})});
    signIn("30001", "tok");
    open(serviceUrl("/web-host/book/20001"));
    auto note = [&] { return js("document.getElementById('pay').textContent"); };
    struct Case {
        bool accept;
        std::string note;
    };
    // Cancelling first, then accepting, means only the second order is paid.
    for (const Case& c : {Case{false, "已取消支付"}, Case{true, "支付成功"}}) {
        SCOPED_TRACE(c.note);
        accept = c.accept;
        js("document.getElementById('wxpay').click()");
        // Allows up to 20 seconds, since the partner round trip and the check run asynchronously.
        EXPECT_TRUE(waitFor([&] { return note() == c.note; }, 20)) << note();
    }
    EXPECT_EQ(js("document.getElementById('order').textContent"),
              "订单号 ZV20261213100002 · 已付 ¥400，摄影师会尽快与您确认档期。");
    // The way to the order, in place of the payment buttons.
    EXPECT_EQ(js("document.getElementById('orders').getAttribute('href')"),
              "/mobile/app/order?id=ZV20261213100002");
    EXPECT_EQ(js("document.getElementById('ways').style.display"), "none");
    auto checks = stub_->calls("/ecpay/tenpay_wxapp_return_verify.php");
    // Only the accepted payment is checked with the service, and the check carries the second
    // order's number.
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].request.query, "payment_no=ZV20261213100002");
    auto picture = ui::render(*window_);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->writePNG(screenPath("web_payment_result.png")));
}

}  // namespace
}  // namespace zorvan::testing
