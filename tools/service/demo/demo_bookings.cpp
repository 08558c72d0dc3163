/*
 * Keeps demo bookings in the store's bookings table and answers two stub endpoints from it. The
 * constructor loads the welcome entries from the data folder. welcome, book, confirm, paid and
 * label each hold the store's lock for the whole call. welcome, book and confirm also wrap their
 * writes in one transaction, and welcome and book write through the shared insert helper. between
 * and awaiting read the same table, newest first by created time and then by rowid: between for a
 * pair of users, awaiting for the signed-in user's unpaid bookings. The payment number made by
 * newPaymentNumber is the key that confirm, paid and label look up.
 */
#include "demo/demo_bookings.h"

#include <openssl/rand.h>

#include <cstdio>
#include <map>

#include "demo/demo_people.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/file.h"
#include "fnd/json.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;
using testing::StubAnswer;

// "ZV" + the day + 8 random digits: numbers are not guessable from one another.
std::string newPaymentNumber(double now) {
    // Each of the eight random bytes becomes one decimal digit (byte mod 10). The day part is the
    // date at eight hours ahead of UTC, so a number is "ZV", then yyyyMMdd, then 8 digits: 18
    // characters in all.
    unsigned char bytes[8];
    RAND_bytes(bytes, sizeof bytes);
    std::string number = "ZV" + fnd::date::format(now + 8 * 3600, "yyyyMMdd", "UTC");
    for (unsigned char b : bytes)
        number += char('0' + b % 10);
    return number;
}

}  // namespace

DemoBookings::DemoBookings(DemoStore& store, std::string base, const std::string& data)
    : store_(store), base_(std::move(base)) {
    // A missing or unparsable file, or one without a "data" array, leaves welcomes_ an empty
    // array; welcome then books nothing and still commits.
    auto file = fnd::json::parse(
        fnd::file::read(fnd::file::join(data, "service/get_date_info_list.json")).value_or(""));
    const Json& list = file ? fnd::json::member(*file, "data") : Json();
    welcomes_ = list.is_array() ? list : Json::array();
}

void DemoBookings::install(testing::ServiceStub& stub) {
    stub.answer("/mobile_app/event/get_date_info.php",
                [this](const ServiceCall& c) { return between(c); });
    stub.answer("/mobile_app/user/get_date_info_list.php",
                [this](const ServiceCall& c) { return awaiting(c); });
}

bool DemoBookings::insert(const std::string& buyer, const std::string& seller,
                          const std::string& label, const std::string& number, double now) {
    return StoreQuery(store_.db(),
                      "insert into bookings (payment_no, buyer, seller, label, paid, created)"
                      " values (?,?,?,?,0,?)",
                      {number, buyer, seller, label, std::int64_t(now)})
        .run();
}

bool DemoBookings::welcome(const std::string& userId) {
    // One now serves every row, so all welcome bookings share one created time and one day in
    // their payment numbers, and their order in the lists falls to rowid desc.
    const double now = fnd::Clock::nowSeconds();
    // The lock is taken before the transaction and held through commit, so no other locked call of
    // the store runs between the people checks and the inserts.
    auto lock = store_.db().lock();
    StoreTransaction transaction(store_.db());
    if (!transaction.begun()) return false;
    // Stored last to first, so that the newest-first lists show them in the data's order.
    for (auto entry = welcomes_.rbegin(); entry != welcomes_.rend(); ++entry) {
        const std::string buyer = fnd::json::text(*entry, "user");
        // Entries naming the new account itself, or a user not in people, are skipped, so a
        // welcome never books an account by itself or by an unknown person.
        if (buyer == userId) continue;
        StoreQuery known(store_.db(), "select 1 from people where user_id = ?", {buyer});
        if (!known.next()) continue;
        const Json& messages = fnd::json::member(*entry, "msg_list");
        if (!messages.is_array()) continue;
        for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
            const std::string label = fnd::json::text(*message, "msg");
            // Empty messages make no booking. The demo person is the buyer of each row and the new
            // user the seller. A failed insert returns false without reaching commit.
            if (!label.empty() && !insert(buyer, userId, label, newPaymentNumber(now), now))
                return false;
        }
    }
    return transaction.commit();
}

std::optional<std::string> DemoBookings::book(const std::string& buyer, const std::string& seller) {
    // The seller must have the user id form and differ from the buyer. The payment number is drawn
    // before the lock, since it needs no store access.
    if (!DemoPeople::isUserId(seller) || seller == buyer) return std::nullopt;
    const double now = fnd::Clock::nowSeconds();
    const std::string number = newPaymentNumber(now);
    auto lock = store_.db().lock();
    // The price and hours on the seller's card.
    StoreQuery known(store_.db(), "select price, hour from people where user_id = ?", {seller});
    if (!known.next()) return std::nullopt;
    // An hours text of "2" gives " 2小时" and an empty one adds nothing. The price column is printed
    // as a whole number after ¥.
    const std::string hours = known.text(1).empty() ? "" : " " + known.text(1) + "小时";
    char label[128];
    std::snprintf(label, sizeof label, "%s 约拍%s ¥%lld",
                  fnd::date::format(now + 8 * 3600, "M月d日", "UTC").c_str(), hours.c_str(),
                  static_cast<long long>(known.integer(0)));
    StoreTransaction transaction(store_.db());
    bool ok =
        transaction.begun() && insert(buyer, seller, label, number, now) && transaction.commit();
    if (!ok) return std::nullopt;
    return number;
}

bool DemoBookings::confirm(const std::string& paymentNumber) {
    if (paymentNumber.empty()) return false;
    auto lock = store_.db().lock();
    StoreTransaction transaction(store_.db());
    StoreQuery paid(store_.db(), "update bookings set paid = 1 where payment_no = ?",
                    {paymentNumber});
    // A number never issued updates no row, so changes() is 0 and the call returns false without
    // committing.
    return transaction.begun() && paid.run() && paid.changes() == 1 && transaction.commit();
}

bool DemoBookings::paid(const std::string& paymentNumber) {
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(), "select 1 from bookings where payment_no = ? and paid = 1",
                 {paymentNumber});
    // An unknown number and an unpaid booking both give false.
    return q.next();
}

std::optional<std::string> DemoBookings::label(const std::string& paymentNumber) {
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(), "select label from bookings where payment_no = ?", {paymentNumber});
    if (!q.next()) return std::nullopt;
    return q.text(0);
}

// Both directions of the pair: who booked whom does not matter to the chat between them.
StubAnswer DemoBookings::between(const ServiceCall& call) {
    // A missing field becomes "" and fails the user id check, so the call is answered with code
    // 201.
    const std::string from = call.request.formValue("from_send_id").value_or(""),
                      to = call.request.formValue("to_send_id").value_or("");
    if (!DemoPeople::isUserId(from) || !DemoPeople::isUserId(to))
        return StubAnswer::code("201", {{"msg", "from_send_id and to_send_id name two users"}});
    Json orders = Json::array();
    auto lock = store_.db().lock();
    // ?1 and ?2 bind from and to, so the same rows come back whichever of the two users is sent as
    // from.
    StoreQuery q(store_.db(),
                 "select payment_no, label, paid from bookings where (buyer = ?1 and seller = ?2)"
                 " or (buyer = ?2 and seller = ?1) order by created desc, rowid desc",
                 {from, to});
    while (q.next()) {
        const std::string url = base_ + "/mobile/app/order?id=" + q.text(0);
        // An unpaid booking gets " 待支付" after its label. url and wifi_url carry the same order
        // page link.
        orders.push_back({{"str", q.text(1) + (q.integer(2) ? "" : " 待支付")},
                          {"url", url},
                          {"wifi_url", url}});
    }
    return StubAnswer::code("200", {{"value", orders}});
}

// The signed-in user's unpaid bookings, made or received, grouped by the other person; the
// group with the newest booking first.
StubAnswer DemoBookings::awaiting(const ServiceCall& call) {
    // Only a call acting for its token's owner is answered; any other call gets code 205.
    if (!call.actsForTokenOwner()) return StubAnswer::code("205");
    Json groups = Json::array();
    // at maps the other user to the index of their group. Rows arrive newest first, so a person's
    // first row fixes where their group sits. For example, rows for B, C, B give the groups [B
    // with 2 messages, C with 1].
    std::map<std::string, std::size_t> at;
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(),
                 "select case when buyer = ?1 then seller else buyer end, payment_no, label from"
                 " bookings where paid = 0 and (buyer = ?1 or seller = ?1) order by created"
                 " desc, rowid desc",
                 {call.userId});
    while (q.next()) {
        const std::string other = q.text(0);
        auto [slot, added] = at.emplace(other, groups.size());
        if (added) groups.push_back({{"user", other}, {"msg_list", Json::array()}});
        groups[slot->second]["msg_list"].push_back(
            {{"msg", q.text(2)}, {"url", base_ + "/mobile/app/order?id=" + q.text(1)}});
    }
    return StubAnswer::code("200", groups);
}

}  // namespace zorvan::demo
