// What the demo's pages show a signed-in user: their orders and wallet, the booking and event
// pages filled from the store, and the answers to a scanned code of the service.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo/demo_orders.h"
#include "demo_service_fixture.h"
#include "fnd/str.h"

namespace zorvan::testing {
namespace {

class DemoPagesTest : public DemoServiceTest {
  protected:
    // A page's JSON post, as the pages' scripts send it.
    Json page(const std::string& path, const Json& body) {
        auto response = net::HttpClient::shared().send(
            net::Request::postBody(base_ + path, body.dump(), "application/json"));
        EXPECT_EQ(response.status, 200) << path;
        return fnd::json::parse(response.body).value_or(Json());
    }
    Json orders(const Session& s, const std::string& type = "date") {
        return page("/web-host/orders", {{"type", type}, {"token", s.token}});
    }
    Json wallet(const Session& s) { return page("/web-host/wallet", {{"token", s.token}}); }
    // Books `whom` through the booking page's order and marks the booking paid as a confirmed
    // payment does (how a payment is confirmed is the payment tests' business); its number.
    std::string bookAndPay(const Session& s, const std::string& whom) {
        Json order =
            page("/web-host/pay/order",
                 {{"book_id", whom}, {"way", "wxpay"}, {"user_id", s.userId}, {"token", s.token}});
        const std::string number = fnd::json::text(order, "payment_no");
        auto held = service_->store().db().lock();
        demo::StoreQuery paid(service_->store().db(),
                              "update bookings set paid = 1 where payment_no = ?", {number});
        EXPECT_TRUE(paid.run() && paid.changes() == 1) << order.dump();
        return number;
    }
    // A page as a browser or the web view asks for it, or as the scanner looks it up.
    net::Response fetch(const std::string& path, bool asBrowser) {
        net::Request request = net::Request::get(base_ + path);
        if (asBrowser) request.headers.push_back({"Accept", "text/html,*/*;q=0.8"});
        return net::HttpClient::shared().send(request);
    }
    static std::vector<std::string> column(const Json& list, const std::string& key) {
        std::vector<std::string> out;
        for (const auto& item : list)
            out.push_back(fnd::json::text(item, key));
        return out;
    }
};

TEST_F(DemoPagesTest, ListsTheUsersBookingsEitherSideAndTheirWalletAcrossARestart) {
    start();
    Session a = signUp("13900000081", "pass-a");
    Session b = signUp("13900000082", "pass-b");
    // A newcomer is booked by the demo's people: unpaid, named, priced.
    Json fresh = orders(a);
    ASSERT_EQ(fnd::json::text(fresh, "code"), "0000") << fresh.dump();
    ASSERT_EQ(fresh["list"].size(), 3u);
    for (const auto& o : fresh["list"]) {
        SCOPED_TRACE(o.dump());
        EXPECT_FALSE(o["paid"].get<bool>());
        EXPECT_FALSE(o["mine"].get<bool>()) << "they booked a";
        EXPECT_FALSE(fnd::json::text(o["with"], "name").empty());
        EXPECT_FALSE(fnd::json::text(o, "date").empty());
    }
    EXPECT_EQ(column(fresh["list"], "price"), (std::vector<std::string>{"800", "0", "300"}));
    Json empty = wallet(a);
    EXPECT_EQ(empty["balance"], 0);
    EXPECT_TRUE(empty["moves"].empty()) << "nothing is paid yet";

    const std::string number = bookAndPay(a, "1002");
    ASSERT_FALSE(number.empty());
    restart();
    Json paid = orders(a);
    ASSERT_EQ(paid["list"].size(), 4u);
    const Json& newest = paid["list"][0];
    EXPECT_EQ(fnd::json::text(newest, "no"), number);
    EXPECT_TRUE(newest["paid"].get<bool>());
    EXPECT_TRUE(newest["mine"].get<bool>());
    EXPECT_EQ(newest["price"], 400) << "the price on 1002's card";
    EXPECT_EQ(fnd::json::text(newest["with"], "name"), "周晴");
    EXPECT_EQ(fnd::json::text(newest["with"], "icon"), "/demo/pictures/person-1002.jpg");
    // Paid through the partner: a movement, not out of the balance.
    Json moved = wallet(a);
    EXPECT_EQ(moved["balance"], 0);
    ASSERT_EQ(moved["moves"].size(), 1u);
    EXPECT_EQ(moved["moves"][0]["amount"], -400);
    EXPECT_EQ(orders(b)["list"].size(), 3u) << "a's booking is not b's";

    // b prices their time; booked and paid by a, b earns it, and the balance the Mine page
    // asks for agrees.
    {
        auto held = service_->store().db().lock();
        ASSERT_TRUE(demo::StoreQuery(service_->store().db(),
                                     "update people set price = 350, hour = '2' where user_id = ?",
                                     {b.userId})
                        .run());
    }
    bookAndPay(a, b.userId);
    Json earned = wallet(b);
    EXPECT_EQ(earned["balance"], 350);
    ASSERT_EQ(earned["moves"].size(), 1u);
    EXPECT_EQ(earned["moves"][0]["amount"], 350);
    EXPECT_EQ(fnd::json::text(earned["moves"][0], "note"), "收入，已入余额");
    Json balance = data("/mobile_app/user/get_balance.php",
                        {{"user_id", b.userId}, {"access_token", b.token}});
    EXPECT_EQ(balance["balance"], 350);
}

TEST_F(DemoPagesTest, RefusesTheOrderAndWalletPagesWithoutTheUsersToken) {
    start();
    for (const auto& [name, body] :
         std::vector<std::pair<const char*, Json>>{{"no token", Json::object()},
                                                   {"unknown token", {{"token", "nope"}}},
                                                   {"not JSON", Json("token")}}) {
        SCOPED_TRACE(name);
        for (const char* path : {"/web-host/orders", "/web-host/wallet"}) {
            SCOPED_TRACE(path);
            Json refused = page(path, body);
            EXPECT_EQ(fnd::json::text(refused, "code"), "1000");
            EXPECT_FALSE(refused.contains("list") || refused.contains("moves"));
        }
    }
}

TEST_F(DemoPagesTest, TheBalanceCountsPaidBookingsOfTheSellerOnly) {
    struct Case {
        std::string label;
        std::int64_t price;
    };
    for (const auto& c : std::vector<Case>{{"5月20日 外景人像拍摄 ¥800", 800},
                                           {"12月14日 约拍 2小时 ¥250", 250},
                                           {"下周日 棚拍互免 ¥0", 0},
                                           {"没有价格", 0},
                                           {"¥", 0},
                                           {"¥12x", 12}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(demo::DemoOrders::priceIn(c.label), c.price);
    }
    start();
    // The seeded bookings: 1001 booked and paid 1002 twice.
    EXPECT_EQ(demo::DemoOrders::balanceOf(service_->store().db(), "1002"), 800 + 1200);
    EXPECT_EQ(demo::DemoOrders::balanceOf(service_->store().db(), "1001"), 0);
}

TEST_F(DemoPagesTest, ListsTheUsersSignUpsOnTheEventsOrderPage) {
    start();
    Session a = signUp("13900000083", "pass-a");
    EXPECT_TRUE(orders(a, "event")["list"].empty());
    for (const char* event : {"600", "603"})
        ASSERT_EQ(
            fnd::json::text(page("/web-host/signup",
                                 {{"event_id", event}, {"user_id", a.userId}, {"token", a.token}}),
                            "code"),
            "0000");
    Json signed_ = orders(a, "event");
    EXPECT_EQ(fnd::json::text(signed_, "type"), "event");
    auto ids = column(signed_["list"], "id");
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"600", "603"}));
    for (const auto& e : signed_["list"]) {
        EXPECT_FALSE(e["over"].get<bool>());
        EXPECT_EQ(fnd::json::text(e, "url"), base_ + "/web-host/e/" + fnd::json::text(e, "id"));
    }
}

// The booking page offers the person's own price; an event page counts who signed up and says
// when it is over.
TEST_F(DemoPagesTest, FillsTheBookingAndEventPagesFromTheStoreWhenAsked) {
    start();
    auto body = [&](const std::string& path) { return fetch(path, true).body; };
    struct Case {
        std::string path;
        std::vector<std::string> shown, absent;
    };
    for (const auto& c : std::vector<Case>{
             {"/web-host/book/1002",
              {"古风约拍 · 2小时 · ¥400", "data-price=\"400\"", "周晴"},
              {"¥800", "{{"}},
             {"/web-host/book/2004", {"¥200", "摄影师"}, {"{{"}},
             {"/web-host/e/602", {"5人报名 · 已结束", "if (true)"}, {"{{"}},
             {"/web-host/e/600", {"3人报名", "if (false)"}, {"人报名 · 已结束", "{{"}},
         }) {
        SCOPED_TRACE(c.path);
        const std::string page = body(c.path);
        for (const auto& text : c.shown)
            EXPECT_NE(page.find(text), std::string::npos) << text;
        for (const auto& text : c.absent)
            EXPECT_EQ(page.find(text), std::string::npos) << text;
    }
    Session a = signUp("13900000084", "pass-a");
    page("/web-host/signup", {{"event_id", "600"}, {"user_id", a.userId}, {"token", a.token}});
    EXPECT_NE(body("/web-host/e/600").find("4人报名"), std::string::npos);
}

// A card's QR code is an address the scanners open as the card; the service's other page
// addresses, looked up after a scan, answer where the application opens them.
TEST_F(DemoPagesTest, AnswersTheScannersLookupOfItsOwnPagesAndSharesCardsByTheirShareAddress) {
    start();
    Json card = data("/mobile_app/event/get_detail_info.php", {{"v_id", "1002"}});
    const std::string share = fnd::json::text(card["share"], "qrcodeurl");
    EXPECT_EQ(share, base_ + "/web-host/share_card/1002");
    struct Case {
        std::string path, opens;
    };
    const std::string cardLink = "zorvan://goto/u/?pid=1220025&user_id=1002&type=inner_app";
    for (const auto& c :
         std::vector<Case>{{"/web-host/share_card/1002", cardLink},
                           {"/web-host/qr/1002", cardLink},
                           {"/web-host/u/1002", cardLink},
                           {"/web-host/e/600?from=share", base_ + "/web-host/e/600?from=share"},
                           {"/web-host/book/1002", base_ + "/web-host/book/1002"}}) {
        SCOPED_TRACE(c.path);
        net::Response looked = fetch(c.path, false);
        ASSERT_EQ(looked.status, 200);
        Json answer =
            fnd::json::member(fnd::json::parse(looked.body).value_or(Json()), "result_data");
        EXPECT_EQ(fnd::json::text(answer, "code"), "1");
        EXPECT_EQ(fnd::json::text(answer, "url"), c.opens);
        EXPECT_EQ(fnd::json::text(answer, "wifi_url"), c.opens);
        EXPECT_EQ(looked.header("Cache-Control").value_or(""), "no-store")
            << "never kept for the page";
        // A browser still gets the page.
        net::Response shown = fetch(c.path, true);
        EXPECT_EQ(shown.status, 200);
        EXPECT_NE(shown.body.find("<!DOCTYPE html>"), std::string::npos);
    }
    EXPECT_EQ(fetch("/web-host/nothing/1002", false).status, 404);
}

// Stars and the card's score on one scale; a person is shown with what the store holds.
TEST_F(DemoPagesTest, ScoresTheCardOnTheStarsScaleAndShowsNoPriceNobodyEntered) {
    start();
    auto score = [&](const std::string& who) {
        Json card = data("/mobile_app/event/get_detail_info.php", {{"v_id", who}});
        return fnd::json::text(card["score"], "value1") + fnd::json::text(card["score"], "unit1");
    };
    // Out of ten, a star for every two: 4 stars, the mean of 5, 4, 3, 5, 4 and 2.
    EXPECT_EQ(score("1001"), "8分");
    Session a = signUp("13900000085", "pass-a", "cameraman");
    ASSERT_EQ(fnd::json::text(page("/web-host/evaluate", {{"v_id", "1001"},
                                                          {"rating", "1"},
                                                          {"comment", ""},
                                                          {"user_id", a.userId},
                                                          {"token", a.token}}),
                              "code"),
              "0000");
    EXPECT_EQ(score("1001"), "6分") << "3 stars, with a 1";
    EXPECT_EQ(score(a.userId), "暂无") << "nobody has evaluated a";

    // The editor of someone who never saved offers no price of another's.
    Json editor =
        data("/mobile_app/user/edit_user.php", {{"user_id", a.userId}, {"access_token", a.token}});
    EXPECT_EQ(fnd::json::text(editor["main_style"], "price"), "");
    EXPECT_EQ(fnd::json::text(editor["main_style"], "hour"), "");
    Json found = data(
        "/mobile_app/event/search.php",
        {{"query", {{"tag", ""}, {"order", ""}, {"key", "用户0085"}, {"price", ""}, {"hour", ""}}},
         {"limit", "0,20"}});
    ASSERT_EQ(found["list"].size(), 1u) << found.dump();
    EXPECT_EQ(fnd::json::text(found["list"][0], "price"), "");
    EXPECT_EQ(fnd::json::text(found["list"][0], "hour"), "");
}

}  // namespace
}  // namespace zorvan::testing
