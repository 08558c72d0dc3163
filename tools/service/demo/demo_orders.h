#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// What the order and wallet pages show of the signed-in user (the owner of the token the page
// posts), from the store: their bookings either side with the other person, date, price and
// whether it is paid; the events they signed up for; the wallet's balance and its movements.
// A booking's price is the "¥N" its label ends with, as every booking is labelled.
class DemoOrders {
  public:
    static constexpr int kLongestList = 100;

    // `ownerOf` names the user of an access token ("" for none).
    DemoOrders(DemoStore& store, std::string base,
               std::function<std::string(const std::string& token)> ownerOf);
    void install(testing::ServiceStub& stub);

    // The page's answers: {"code": "0000", ...}, or a refusal {"code", "msg"}.
    nlohmann::json orders(const std::string& userId, const std::string& type);
    nlohmann::json wallet(const std::string& userId);

    // The balance: what the store keeps plus the paid bookings the user was booked for.
    static std::int64_t balanceOf(StoreDb& db, const std::string& userId);
    // The price a booking's label names ("5月20日 外景人像拍摄 ¥800" is 800); 0 when none.
    static std::int64_t priceIn(const std::string& label);

  private:
    testing::Reply answer(const testing::RecordedRequest& request, bool walletPage);

    DemoStore& store_;
    std::string base_;
    std::function<std::string(const std::string&)> ownerOf_;
};

}  // namespace zorvan::demo
