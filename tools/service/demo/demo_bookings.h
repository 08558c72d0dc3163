#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// Bookings between two people, kept in the store: the booking page's order makes one (unpaid)
// with a payment number, a confirmed payment marks it paid, and the orders awaiting
// confirmation between two users (get_date_info, no envelope) list them, newest first. The
// signed-in user's unpaid bookings, either side, are the messages awaiting their check
// (get_date_info_list), by the other person. A new account is booked by the demo people that
// service/get_date_info_list.json names, with its messages as the bookings' labels.
class DemoBookings {
  public:
    // `data` is the demo data folder.
    DemoBookings(DemoStore& store, std::string base, const std::string& data);
    void install(testing::ServiceStub& stub);

    // Books the new account by the demo's people; false when the store fails.
    bool welcome(const std::string& userId);

    // A new booking of `seller` by `buyer` at the price and hours of the seller's card; its
    // payment number, nullopt when the seller is no other person of the store or the store
    // fails.
    std::optional<std::string> book(const std::string& buyer, const std::string& seller);
    // Marks the booking with that payment number paid; false for a number never issued.
    bool confirm(const std::string& paymentNumber);
    // Whether the booking with that payment number is paid; false for a number never issued.
    bool paid(const std::string& paymentNumber);
    // The label of the booking with that payment number ("12月14日 约拍 2小时 ¥400"); nullopt for
    // a number never issued.
    std::optional<std::string> label(const std::string& paymentNumber);

  private:
    testing::StubAnswer between(const testing::ServiceCall& call);
    testing::StubAnswer awaiting(const testing::ServiceCall& call);
    // Inserts an unpaid booking; the caller holds the lock and a transaction.
    bool insert(const std::string& buyer, const std::string& seller, const std::string& label,
                const std::string& number, double now);

    DemoStore& store_;
    std::string base_;
    nlohmann::json welcomes_;  // [{"user", "msg_list": [{"msg"}]}] of the demo data
};

}  // namespace zorvan::demo
