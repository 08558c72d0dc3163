// The demo's order and wallet pages in the application's web screen: what they list of the
// answers the service gives the signed-in user, and what they say to someone signed out.
#include <gtest/gtest.h>

#include "fnd/str.h"
#include "sections/web/js_web_view.h"
#include "sections/web/my_web_view_controller.h"
#include "support/screens.h"
#include "ui/render.h"
#include "web_page_test.h"

namespace zorvan::testing {
namespace {

// This is the only token the stub's order and wallet routes answer; a body with any other token
// gets the refusal.
const char* const kAccountPagesToken = "token-81";

// Any type other than "event" gets the bookings answer. So "date", a missing type and an unknown
// type all list ZV1 and ZV2.
nlohmann::json accountOrdersAnswer(const std::string& type) {
    // The first event is still open and the second has "over" true. The event page shows these as
    // a signed-up row and an ended row with the done class.
    if (type == "event")
        return {{"code", "0000"},
                {"type", "event"},
                {"list",
                 {{{"id", "600"},
                   {"title", "周末珠江边外拍"},
                   {"start_time", "2026-12-15 14:00"},
                   {"budget", "50元"},
                   {"organizer", "阿杰"},
                   {"cover", ""},
                   {"over", false},
                   {"signed", "12月14日 10:00"},
                   {"url", "/web-host/e/600"}},
                  {{"id", "602"},
                   {"title", "海边婚纱试拍"},
                   {"start_time", "2026-12-13 14:00"},
                   {"budget", "300元"},
                   {"organizer", "Mia"},
                   {"cover", ""},
                   {"over", true},
                   {"signed", "12月12日 09:00"},
                   {"url", "/web-host/e/602"}}}}};
    // Builds one booking. The label is derived from the price, so price 400 gives a label ending
    // in ¥400. `mine` tells a booking the user made from one made with the user.
    auto booking = [](const std::string& no, const std::string& name, int price, bool paid,
                      bool mine) {
        return nlohmann::json{
            {"no", no},
            {"label", "12月14日 约拍 2小时 ¥" + std::to_string(price)},
            {"paid", paid},
            {"date", "12月14日 10:00"},
            {"mine", mine},
            {"price", price},
            {"with", {{"id", "1002"}, {"name", name}, {"icon", ""}, {"role", "模特"}}}};
    };
    // ZV1 is paid and made by the user; ZV2 is unpaid and made by the other side. The order page
    // lists them in this order with the paid and unpaid classes.
    return {{"code", "0000"},
            {"type", "date"},
            {"list",
             {booking("ZV1", "周晴", 400, true, true), booking("ZV2", "阿杰", 800, false, false)}}};
}

class DemoAccountPagesTest : public WebPageTest {
  protected:
    void SetUp() override {
        WebPageTest::SetUp();
        // When the base fixture skips the test, nothing is served and no navigation is made.
        if (IsSkipped()) return;
        const std::string web = std::string(ZORVAN_SOURCE_DIR) + "/resources/demo/web/";
        // Serves each address from a file in the demo's web folder with its content type. The
        // coupons address serves mine.html, the page the upload test drives.
        for (const auto& [path, file, type] :
             std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"/web-host/static/js/drosk_tamberlo.js", "js/drosk_tamberlo.js",
                  "text/javascript"},
                 {"/web-host/static/js/pages.js", "js/pages.js", "text/javascript"},
                 {"/web-host/static/css/pages.css", "css/pages.css", "text/css"},
                 {"/mobile/app/order", "order.html", "text/html"},
                 {"/mobile/app/wallet", "wallet.html", "text/html"},
                 {"/mobile/app/coupons", "mine.html", "text/html"}})
            serveFile(stub_->server(), path, web + file, type);
        // The service's answers, for the owner of kAccountPagesToken only.
        auto refusal = nlohmann::json{{"code", "1000"}, {"msg", "请先登录"}};
        // A body that does not parse as JSON falls back to a null JSON value before its token is
        // read.
        stub_->server().route("POST", "/web-host/orders", [refusal](const RecordedRequest& r) {
            auto body = fnd::json::parse(r.body).value_or(nlohmann::json());
            if (fnd::json::text(body, "token") != kAccountPagesToken)
                return Reply::json(refusal.dump());
            return Reply::json(accountOrdersAnswer(fnd::json::text(body, "type")).dump());
        });
        stub_->server().route("POST", "/web-host/wallet", [refusal](const RecordedRequest& r) {
            auto body = fnd::json::parse(r.body).value_or(nlohmann::json());
            if (fnd::json::text(body, "token") != kAccountPagesToken)
                return Reply::json(refusal.dump());
            // The wallet answer has a balance of 350 and two moves, +350 and -400. The page shows
            // each amount with its sign and marks income as paid and spending as unpaid.
            return Reply::json(nlohmann::json{{"code", "0000"},
                                              {"balance", 350},
                                              {"moves",
                                               {{{"no", "ZV3"},
                                                 {"title", "用户0082 的约拍"},
                                                 {"note", "收入，已入余额"},
                                                 {"amount", 350},
                                                 {"date", "12月14日 11:00"}},
                                                {{"no", "ZV1"},
                                                 {"title", "约拍 周晴"},
                                                 {"note", "第三方支付"},
                                                 {"amount", -400},
                                                 {"date", "12月14日 10:00"}}}}}
                                   .dump());
        });
        // Records every request the screen makes of its delegates, in order.
        nav_ = std::make_shared<RecordingNavigation>();
    }
    void TearDown() override {
        // Detaches the old screen's web view from its command target before the screen is
        // released, as open() does when it replaces a screen.
        if (screen_) screen_->web()->web_clear_back_target();
        screen_.reset();
        // Signs out so the next test starts with nobody signed in.
        signOut();
        WebPageTest::TearDown();
    }
    // Opens the page as the Mine page's rows do, and waits until it has shown the answer.
    void open(const std::string& path, bool waitForAnswer = true) {
        if (screen_) screen_->web()->web_clear_back_target();
        screen_ = std::make_shared<my_web_view_controller>();
        // The screen is first set up for the application's root address, and then loaded with the
        // page's own address below.
        screen_->initWithNibName_bundle_with_url_withTitle(serviceUrl("/mobile/app"), false);
        screen_->setDelegate(nav_);
        screen_->setChet_delegate(nav_);
        screen_->setWeb_delegate(nav_);
        screen_->setLogin_delegate(nav_);
        screen_->view()->setFrame({0, 0, 320, 480});
        screen_->web_view_load_url(serviceUrl(path));
        window_->setRootViewController(screen_);
        const std::string link = serviceUrl(path);
        // Waits until the web view's request is this page and its load has ended. When
        // waitForAnswer is set, it also waits until the page lists at least one .order row or has
        // non-empty #empty text, so either outcome of the service call counts.
        ASSERT_TRUE(waitFor(
            [&] {
                auto web = screen_->web()->web_view();
                return web->request().url == link && !web->isLoading() &&
                       (!waitForAnswer || js("document.querySelectorAll('.order').length") != "0" ||
                        !js("document.getElementById('empty').textContent").empty());
            },
            20));
    }
    std::string js(const std::string& script) {
        return screen_->web()->web_view()->evaluate(script).text;
    }
    // Each row's texts, one line a row.
    std::string rows() {
        // Each row becomes "bold text | tag text tag-classes", and rows are joined by newlines. A
        // page with no rows yields the empty string.
        return js(
            "Array.prototype.map.call(document.querySelectorAll('.order'), function (r) {"
            " return r.querySelector('b').textContent + ' | ' +"
            " r.querySelector('.tag').textContent + ' ' + r.querySelector('.tag').className;"
            " }).join('\\n')");
    }

    std::shared_ptr<RecordingNavigation> nav_;
    std::shared_ptr<my_web_view_controller> screen_;
};

TEST_F(DemoAccountPagesTest, ListTheSignedInUsersOrdersSignUpsAndWallet) {
    signIn("30081", kAccountPagesToken);
    struct Case {
        std::string path, title, rows, screen;
    };
    // Each case holds a path, the expected document title, the expected rows, and an optional
    // picture name. An id query lists only that order (ZV2), and the wallet path lists the moves.
    for (const auto& c : std::vector<Case>{
             {"/mobile/app/order?type=date", "约拍订单",
              "我约 模特 周晴 | 已支付 tag paid\n约我 模特 阿杰 | 待支付 tag unpaid",
              "demo_order_page.png"},
             {"/mobile/app/order?id=ZV2", "订单详情", "约我 模特 阿杰 | 待支付 tag unpaid", ""},
             {"/mobile/app/order?type=event", "外拍订单",
              "周末珠江边外拍 | 已报名 tag paid\n海边婚纱试拍 | 已结束 tag done", ""},
             {"/mobile/app/wallet", "我的钱包",
              "用户0082 的约拍 | +¥350 tag paid\n约拍 周晴 | -¥400 tag unpaid",
              "demo_wallet_page.png"}}) {
        SCOPED_TRACE(c.path);
        open(c.path);
        EXPECT_EQ(js("document.title"), c.title);
        EXPECT_EQ(rows(), c.rows);
        // A signed-in page leaves #empty blank.
        EXPECT_EQ(js("document.getElementById('empty').textContent"), "");
        if (c.path == "/mobile/app/wallet") {
            EXPECT_EQ(js("document.getElementById('balance').textContent"), "350");
        }
        // Only cases with a picture name are rendered and written out.
        if (c.screen.empty()) continue;
        auto picture = ui::render(*window_);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(picture->writePNG(screenPath(c.screen)));
    }
    // With the right token no page asks the navigation for anything, such as a sign-in.
    EXPECT_TRUE(nav_->heard.empty()) << ::testing::PrintToString(nav_->heard);
}

TEST_F(DemoAccountPagesTest, AskSomeoneSignedOutToSignInAndListNothing) {
    // No one is signed in, so both routes give the refusal and the pages list nothing.
    for (const std::string path : {"/mobile/app/order?type=date", "/mobile/app/wallet"}) {
        SCOPED_TRACE(path);
        nav_->heard.clear();
        open(path);
        EXPECT_EQ(rows(), "");
        EXPECT_NE(js("document.getElementById('empty').textContent").find("登录后查看"),
                  std::string::npos);
        // The sign-in request can arrive after the load has ended, so it is waited for. Exactly
        // one request, "sign-in", is expected.
        EXPECT_TRUE(waitFor([&] { return !nav_->heard.empty(); }));
        EXPECT_EQ(nav_->heard, std::vector<std::string>{"sign-in"});
    }
}

// The picture upload's reply says how many failed ("N個上传失败", also with none); the page
// tells the outcome, in the failure colour only when something failed.
TEST_F(DemoAccountPagesTest, TheUploadsOutcomeIsShownAsTheReplySaysIt) {
    signIn("30081", kAccountPagesToken);
    // Only the load's end is waited for, because this page lists no orders and has no empty text
    // to show.
    open("/mobile/app/coupons", false);
    // The command's answer, as the application gives it, straight to the page's callback.
    js("window.DroskTamberlo.callHandler = function (name, data, callback) {"
       " window.uploadAnswer = callback; };"
       "document.getElementById('upload').click(); 'ok'");
    // The script above replaces callHandler so that clicking #upload keeps the page's callback in
    // window.uploadAnswer instead of sending the command.
    struct Case {
        std::string reply, text, className;
    };
    // "0 failed" counts as a full success, like a plain success message. Any other failure count
    // shows the note class. With no images, the retry text is shown.
    for (const auto& c : std::vector<Case>{
             {R"({"message":"0個上传失败","imgs":[{"url":"a"}]})", "已上传 1 张作品", "paid"},
             {R"({"message":"上传成功","imgs":[{"url":"a"},{"url":"b"}]})", "已上传 2 张作品",
              "paid"},
             {R"({"message":"1個上传失败","imgs":[{"url":"a"},{"url":"b"}]})",
              "已上传 2 张，1 张上传失败", "note"},
             {R"({"message":"上传失败","imgs":[]})", "上传失败，请重试", "note"}}) {
        SCOPED_TRACE(c.reply);
        // Each reply is handed straight to the kept callback, as the application's answer to the
        // upload command would be.
        js("window.uploadAnswer(" + c.reply + "); 'ok'");
        EXPECT_EQ(js("document.getElementById('result').textContent"), c.text);
        EXPECT_EQ(js("document.getElementById('result').className"), c.className);
    }
}

}  // namespace
}  // namespace zorvan::testing
