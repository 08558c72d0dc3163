#pragma once

#include <optional>
#include <string>

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// Bookings between two people, kept in the store: the booking page's order makes one (unpaid)
// with a payment number, a confirmed payment marks it paid, and the orders awaiting
// confirmation between two users (get_date_info, no envelope) list them, newest first.
class DemoBookings {
  public:
    static constexpr const char* kPackage = "半天人像套餐";
    static constexpr int kPrice = 800;

    DemoBookings(DemoStore& store, std::string base);
    void install(testing::ServiceStub& stub);

    // A new booking of `seller` by `buyer`; its payment number, nullopt when the seller is no
    // other person of the store or the store fails.
    std::optional<std::string> book(const std::string& buyer, const std::string& seller);
    // Marks the booking with that payment number paid; false for a number never issued.
    bool confirm(const std::string& paymentNumber);

  private:
    testing::StubAnswer between(const testing::ServiceCall& call);

    DemoStore& store_;
    std::string base_;
};

}  // namespace zorvan::demo
