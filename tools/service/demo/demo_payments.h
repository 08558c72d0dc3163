#pragma once

#include <functional>
#include <string>

#include "support/service_stub.h"

namespace zorvan::demo {

class DemoBookings;

// The demo's payments. The booking page orders at "/web-host/pay/order" (its JSON names the
// person booked, "wxpay" or "alipay", the user and the access token), which books that person
// for the token's owner and answers a payment number with the order for the partner, signed
// with the merchant's key. A booking is paid only on the partner's signed word, made with the
// key the partner shares (the settings' "partners/pay_key" of the application's stand-ins):
// WeChat Pay's notice posted to kWeChatNoticePath, or the Alipay result the application
// passes to its confirmation. The two confirmation GETs of the account host answer
// {"status": "1"} for a paid booking and {"status": "0"} for anything else; they carry no
// token, so a payment number alone never pays. Both keys are kept in the service's folder
// (0600). Handlers run on the server's threads; `bookings` outlives the stub's server.
class DemoPayments {
  public:
    static constexpr const char* kWeChatNoticePath = "/partner/wxpay/notice";

    // The keys of `folder`, made on first use; ready() is false when they cannot be kept.
    DemoPayments(DemoBookings& bookings, std::function<std::string(const std::string&)> ownerOf,
                 const std::string& folder);
    bool ready() const { return !merchantKey_.empty() && !partnerKey_.empty(); }
    void install(testing::ServiceStub& stub);
    // What the partners' stand-ins sign with.
    const std::string& partnerKey() const { return partnerKey_; }

  private:
    testing::Reply order(const testing::RecordedRequest& request);
    testing::Reply weChatNotice(const testing::RecordedRequest& request);
    bool alipayPaid(const testing::ServiceCall& call);

    DemoBookings& bookings_;
    std::function<std::string(const std::string&)> ownerOf_;
    std::string merchantKey_, partnerKey_;
};

}  // namespace zorvan::demo
