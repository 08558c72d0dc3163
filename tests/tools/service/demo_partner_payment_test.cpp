// A payment as the program makes it against the demo service: the order of the booking page,
// the partner stand-in's result, and the application's own confirmation request.
#include <gtest/gtest.h>

#include "app/partner_pay_stand_in.h"
#include "base/upload/uploadlib/drosk/Base64.h"
#include "demo_service_fixture.h"
#include "net/reachability.h"
#include "sdk/alipay_sdk.h"
#include "sections/web/net_work.h"
#include "sections/web/web_get_alipay.h"

namespace zorvan::testing {
namespace {

class DemoPartnerPaymentTest : public DemoServiceTest {
  protected:
    void SetUp() override {
        DemoServiceTest::SetUp();
        net::Reachability::setOverride(net::NetworkState::Mobile);
    }
    void TearDown() override {
        net::Reachability::clearOverride();
        DemoServiceTest::TearDown();
    }
    // The status the application gets for the Alipay result the stand-in returns for the order,
    // signing with `key` in the settings.
    std::string confirmed(const std::string& orderString, const std::string& key) {
        Json settings = fnd::Bundle::main().settings();
        settings["partners"]["pay_key"] = key;
        fnd::Bundle::main().overrideSettings(settings);
        Json result;
        sdk::AlipaySDK::processOrderWithPaymentResult(
            partner_pay_stand_in::alipayReturn(orderString, true),
            [&](const Json& dictionary) { result = dictionary; });
        return net_work::net_work_kuaijie_app_with_type(web_get_alipay::return_data_for(result),
                                                        "0");
    }
};

TEST_F(DemoPartnerPaymentTest, AnAlipayResultIsConfirmedOnlyWithTheKeyTheServiceHandedOut) {
    start();
    const std::string handedOut = fnd::Bundle::main().setting("partners/pay_key");
    Session a = signUp("13900000401", "pass-a4");
    const Json order =
        page("/web-host/pay/order",
             {{"book_id", "1004"}, {"way", "alipay"}, {"user_id", a.userId}, {"token", a.token}});
    const std::string orderString = Base64::decodeString(
        fnd::str::percentUnescape(fnd::json::text(order, "alipayparams")).value_or(""));
    ASSERT_FALSE(orderString.empty()) << order.dump();
    const std::string number = fnd::json::text(order, "payment_no");

    struct Case {
        const char* name;
        std::string key;
        const char* status;
    };
    for (const auto& c : std::vector<Case>{{"no key", "", "0"},
                                           {"another key", std::string(64, '7'), "0"},
                                           {"the key handed out", handedOut, "1"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(confirmed(orderString, c.key), c.status);
    }
    EXPECT_EQ(weChatStatus(number), "1") << "the booking is paid";
}

}  // namespace
}  // namespace zorvan::testing
