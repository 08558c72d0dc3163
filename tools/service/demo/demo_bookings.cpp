#include "demo/demo_bookings.h"

#include <openssl/rand.h>

#include <cstdio>

#include "demo/demo_people.h"
#include "fnd/clock.h"
#include "fnd/date.h"
#include "fnd/json.h"

namespace zorvan::demo {

namespace {

using Json = nlohmann::json;
using testing::ServiceCall;
using testing::StubAnswer;

// "ZV" + the day + 8 random digits: numbers are not guessable from one another.
std::string newPaymentNumber(double now) {
    unsigned char bytes[8];
    RAND_bytes(bytes, sizeof bytes);
    std::string number = "ZV" + fnd::date::format(now + 8 * 3600, "yyyyMMdd", "UTC");
    for (unsigned char b : bytes)
        number += char('0' + b % 10);
    return number;
}

}  // namespace

DemoBookings::DemoBookings(DemoStore& store, std::string base)
    : store_(store), base_(std::move(base)) {}

void DemoBookings::install(testing::ServiceStub& stub) {
    stub.answer("/mobile_app/event/get_date_info.php",
                [this](const ServiceCall& c) { return between(c); });
}

std::optional<std::string> DemoBookings::book(const std::string& buyer, const std::string& seller) {
    if (!DemoPeople::isUserId(seller) || seller == buyer) return std::nullopt;
    const double now = fnd::Clock::nowSeconds();
    char label[96];
    std::snprintf(label, sizeof label, "%s %s ¥%d",
                  fnd::date::format(now + 8 * 3600, "M月d日", "UTC").c_str(), kPackage, kPrice);
    const std::string number = newPaymentNumber(now);
    auto lock = store_.db().lock();
    StoreQuery known(store_.db(), "select 1 from people where user_id = ?", {seller});
    if (!known.next()) return std::nullopt;
    StoreTransaction transaction(store_.db());
    bool ok = transaction.begun() &&
              StoreQuery(store_.db(),
                         "insert into bookings (payment_no, buyer, seller, label, paid, created)"
                         " values (?,?,?,?,0,?)",
                         {number, buyer, seller, label, std::int64_t(now)})
                  .run() &&
              transaction.commit();
    if (!ok) return std::nullopt;
    return number;
}

bool DemoBookings::confirm(const std::string& paymentNumber) {
    if (paymentNumber.empty()) return false;
    auto lock = store_.db().lock();
    StoreTransaction transaction(store_.db());
    StoreQuery paid(store_.db(), "update bookings set paid = 1 where payment_no = ?",
                    {paymentNumber});
    return transaction.begun() && paid.run() && paid.changes() == 1 && transaction.commit();
}

// Both directions of the pair: who booked whom does not matter to the chat between them.
StubAnswer DemoBookings::between(const ServiceCall& call) {
    const std::string from = call.request.formValue("from_send_id").value_or(""),
                      to = call.request.formValue("to_send_id").value_or("");
    if (!DemoPeople::isUserId(from) || !DemoPeople::isUserId(to))
        return StubAnswer::code("201", {{"msg", "from_send_id and to_send_id name two users"}});
    Json orders = Json::array();
    auto lock = store_.db().lock();
    StoreQuery q(store_.db(),
                 "select payment_no, label, paid from bookings where (buyer = ?1 and seller = ?2)"
                 " or (buyer = ?2 and seller = ?1) order by created desc, rowid desc",
                 {from, to});
    while (q.next()) {
        const std::string url = base_ + "/mobile/app/order?id=" + q.text(0);
        orders.push_back({{"str", q.text(1) + (q.integer(2) ? "" : " 待支付")},
                          {"url", url},
                          {"wifi_url", url}});
    }
    return StubAnswer::code("200", {{"value", orders}});
}

}  // namespace zorvan::demo
