/*
 * Answers the order and wallet pages for whoever owns the token the page posts. install routes
 * both POST paths to answer, which parses the body, turns the token into a user through ownerOf_,
 * and refuses with code "1000" when none comes back. Otherwise it dumps either orders or wallet,
 * and both read the store under its lock. Every price shown and every balance amount comes from
 * priceIn reading a booking's label, so a label with no "¥" counts as 0.
 */
#include "demo/demo_orders.h"

#include "demo/demo_events.h"
#include "demo/demo_people.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/json.h"
#include "fnd/str.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::RecordedRequest;
using testing::Reply;

// The service's dates are China time.
std::string shownDate(std::int64_t seconds) {
    // Adds eight hours to the epoch seconds and formats the result as UTC, so the text reads as
    // China time. For example, 0 becomes 28800 and shows as "1月1日 08:00".
    return fnd::date::format(double(seconds) + 8 * 3600, "M月d日 HH:mm", "UTC");
}

// The shape every refusal takes: a code and a message the page shows.
Json refusal(const char* code, const char* message) {
    return {{"code", code}, {"msg", message}};
}

}  // namespace

// ownerOf_ may be left empty; answer then treats every request as signed out.
DemoOrders::DemoOrders(DemoStore& store, std::string base,
                       std::function<std::string(const std::string&)> ownerOf)
    : store_(store), base_(std::move(base)), ownerOf_(std::move(ownerOf)) {}

void DemoOrders::install(testing::ServiceStub& stub) {
    // Both pages share answer; the flag picks the wallet's body over the order list.
    stub.server().route("POST", "/web-host/orders",
                        [this](const RecordedRequest& r) { return answer(r, false); });
    stub.server().route("POST", "/web-host/wallet",
                        [this](const RecordedRequest& r) { return answer(r, true); });
}

Reply DemoOrders::answer(const RecordedRequest& request, bool walletPage) {
    // A body that does not parse becomes a null value instead of failing the request, and is then
    // read like one without a token.
    const Json body = fnd::json::parse(request.body).value_or(Json());
    const std::string token = fnd::json::text(body, "token");
    const std::string user = token.empty() || !ownerOf_ ? std::string() : ownerOf_(token);
    // An empty token, a missing resolver or a token that names nobody all get the same login
    // refusal.
    if (user.empty()) return Reply::json(refusal("1000", "请先登录").dump());
    return Reply::json(
        (walletPage ? wallet(user) : orders(user, fnd::json::text(body, "type"))).dump());
}

// Reads the digits straight after the last "¥" and stops at the first non-digit, so "…¥800" gives
// 800 and "¥12a" gives 12. The loop stops once the value reaches 100000000, so at most one more
// digit is taken and the result stays below 1000000000. "¥" is several bytes in UTF-8, so
// yuan.size() is its byte length.
std::int64_t DemoOrders::priceIn(const std::string& label) {
    static const std::string yuan = "¥";
    const auto at = label.rfind(yuan);
    if (at == std::string::npos) return 0;
    std::int64_t price = 0;
    for (std::size_t i = at + yuan.size(); i < label.size() && price < 100000000; ++i) {
        if (label[i] < '0' || label[i] > '9') break;
        price = price * 10 + (label[i] - '0');
    }
    return price;
}

// Takes the store lock itself. The result is the kept balance (0 when the person has no row) plus
// every paid booking the user sold, with no row limit.
std::int64_t DemoOrders::balanceOf(StoreDb& db, const std::string& userId) {
    auto lock = db.lock();
    std::int64_t balance = 0;
    StoreQuery kept(db, "select balance from people where user_id = ?", {userId});
    if (kept.next()) balance = kept.integer(0);
    StoreQuery earned(db, "select label from bookings where seller = ? and paid = 1", {userId});
    while (earned.next())
        balance += priceIn(earned.text(0));
    return balance;
}

// "date" (or nothing): the bookings either side, newest first; "event": the sign-ups.
Json DemoOrders::orders(const std::string& userId, const std::string& type) {
    Json list = Json::array();
    auto lock = store_.db().lock();
    // "event" lists sign-ups joined to their events, newest sign-up first, with rowid breaking
    // ties between equal times.
    if (type == "event") {
        // Read once, so every row is judged against the same instant.
        const double now = fnd::Clock::nowSeconds();
        StoreQuery q(store_.db(),
                     "select e.id, e.title, e.start_time, e.budget, e.organizer, e.cover,"
                     " e.finished, s.since from signups s join events e on e.id = s.event_id"
                     " where s.user_id = ? order by s.since desc, s.rowid desc limit ?",
                     {userId, kLongestList});
        while (q.next())
            list.push_back({{"id", q.text(0)},
                            {"title", q.text(1)},
                            {"start_time", q.text(2)},
                            {"budget", q.text(3)},
                            {"organizer", q.text(4)},
                            {"cover", fnd::str::replace(q.text(5), "${base}", "")},
                            {"over", q.integer(6) != 0 || DemoEvents::isOver(q.text(2), now)},
                            {"signed", shownDate(q.integer(7))},
                            {"url", base_ + "/web-host/e/" + q.text(0)}});
        return {{"code", "0000"}, {"type", "event"}, {"list", list}};
    }
    // Any other type, including none, lists bookings on either side. The CASE joins the other
    // party's row, so a booking whose other party has no people row is left out. Column 4 is 1
    // when the user was the buyer.
    StoreQuery q(store_.db(),
                 "select b.payment_no, b.label, b.paid, b.created, b.buyer = ?1, p.user_id,"
                 " p.nickname, p.icon, p.role from bookings b join people p on p.user_id = case"
                 " when b.buyer = ?1 then b.seller else b.buyer end where b.buyer = ?1 or"
                 " b.seller = ?1 order by b.created desc, b.rowid desc limit ?2",
                 {userId, kLongestList});
    while (q.next())
        list.push_back({{"no", q.text(0)},
                        {"label", q.text(1)},
                        {"paid", q.integer(2) != 0},
                        {"date", shownDate(q.integer(3))},
                        {"mine", q.integer(4) != 0},
                        {"price", priceIn(q.text(1))},
                        {"with",
                         {{"id", q.text(5)},
                          {"name", q.text(6)},
                          {"icon", fnd::str::replace(q.text(7), "${base}", "")},
                          {"role", DemoPeople::shownRole(q.text(8))}}}});
    // The answer says "date" for every non-event type, including unknown ones.
    return {{"code", "0000"}, {"type", "date"}, {"list", list}};
}

// Paid bookings move money: those the user was booked for come into the wallet, those they
// paid for went out through the payment partner (the balance does not pay for them).
Json DemoOrders::wallet(const std::string& userId) {
    // Only paid bookings move money. Because of the limit, the list may be shorter than the set
    // balanceOf sums.
    Json moves = Json::array();
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(),
                 "select b.payment_no, b.label, b.created, b.seller = ?1, p.nickname from"
                 " bookings b join people p on p.user_id = case when b.buyer = ?1 then b.seller"
                 " else b.buyer end where b.paid = 1 and (b.buyer = ?1 or b.seller = ?1) order"
                 " by b.created desc, b.rowid desc limit ?2",
                 {userId, kLongestList});
    while (q.next()) {
        // Column 3 is 1 when the user is the seller, which makes the booking an income.
        const bool earned = q.integer(3) != 0;
        const std::int64_t price = priceIn(q.text(1));
        // Income is positive and a purchase is negative: a "¥800" booking shows 800 to its seller
        // and -800 to its buyer.
        moves.push_back({{"no", q.text(0)},
                         {"title", earned ? q.text(4) + " 的约拍" : "约拍 " + q.text(4)},
                         {"note", earned ? "收入，已入余额" : "第三方支付"},
                         {"amount", earned ? price : -price},
                         {"date", shownDate(q.integer(2))}});
    }
    // The balance is summed over all paid sales, not only the moves listed here.
    return {{"code", "0000"}, {"balance", balanceOf(store_.db(), userId)}, {"moves", moves}};
}

}  // namespace zorvan::demo
