#pragma once

#include <functional>
#include <string>

namespace zorvan::testing {
class ServiceStub;
}

namespace zorvan::demo {

class DemoBookings;

// The demo's payments: the booking page orders at "/web-host/pay/order" (its JSON names the
// person booked, "wxpay" or "alipay", the user and the access token), which books that person
// for the token's owner and gets a payment number with the order for the partner application;
// the two confirmation GETs of the account host answer {"status": "1"} and mark the booking
// paid for a payment number the demo issued (WeChat Pay by number, Alipay by the out_trade_no
// of the returned data when it reports "9000"), {"status": "0"} otherwise. `ownerOf` names the
// user of an access token ("" for none); `bookings` outlives the stub's server.
void add_demo_payments(testing::ServiceStub& stub, DemoBookings& bookings,
                       std::function<std::string(const std::string& token)> ownerOf);

}  // namespace zorvan::demo
