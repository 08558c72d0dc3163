#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/MainCache.h"
#include "base/upload/uploadlib/drosk/Base64.h"
#include "fnd/dispatch.h"
#include "fnd/run_loop.h"
#include "fnd/str.h"
#include "net/reachability.h"
#include "partner_returns.h"
#include "sdk/alipay_sdk.h"
#include "sdk/share_clients.h"
#include "sdk/stand_ins.h"
#include "sdk/wx_api.h"
#include "sections/web/net_work.h"
#include "sections/web/web_command_table.h"
#include "sections/web/web_get_alipay.h"
#include "sections/web/web_get_wxpay.h"
#include "support/app_test.h"
#include "support/service_stub.h"
#include "ui/alert_view.h"
#include "ui/application.h"

namespace zorvan::testing {
namespace {

// The service paths that each verification try is sent to.
constexpr const char* kWxVerify = "/ecpay/tenpay_wxapp_return_verify.php";
constexpr const char* kAliVerify = "/ecpay/alipay_purse_return_verify.php";

// Records each reply a command sends back to the page, with its message name and JSON, in order.
class PageReplies : public fnd::Object, public web_obj_temp_delegate {
  public:
    void web_call_obj_with_msg_info(const std::string& msg, const nlohmann::json& reply) override {
        replies.push_back({msg, reply});
    }
    std::vector<std::pair<std::string, nlohmann::json>> replies;
};

class PaymentTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        ui::Application::resetShared();
        // The application delegate that deliverURL hands result URLs to.
        ui::Application::shared().setDelegate(std::make_shared<PartnerReturns>());
        sdk::reset();
        // MainCache holds the waiting WeChat command under kShareDelegateWeChat; it is emptied so
        // none carries over.
        MainCache::sharedMainCache()->removeAllObjects();
        net::Reachability::setOverride(net::NetworkState::Mobile);
        stub_ = std::make_unique<ServiceStub>();
        page_ = std::make_shared<PageReplies>();
    }
    void TearDown() override {
        for (const auto& alert : ui::AlertView::visibleAlertViews())
            alert->dismissWithClickedButtonIndex_animated(alert->cancelButtonIndex(), false);
        fnd::dispatch::waitForBackgroundIdle(10);
        MainCache::sharedMainCache()->removeAllObjects();
        stub_.reset();
        net::Reachability::clearOverride();
        sdk::reset();
        AppTest::TearDown();
    }
    template <class Command>
    std::shared_ptr<Command> run(const nlohmann::json& info, const std::string& name) {
        // class_table().at throws for an unknown name; a name tied to another class casts to
        // nullptr, fails the EXPECT and returns nullptr.
        auto command = std::dynamic_pointer_cast<Command>(
            web_command_table::make(web_command_table::class_table().at(name)));
        EXPECT_NE(command, nullptr);
        if (!command) return nullptr;
        command->init_with_info_with_msg(info, name);
        // The delegate is set before execute, so even a reply given at once reaches page_.
        command->setWeb_temp_delegate(page_);
        command->execute();
        return command;
    }
    // Waits for the verification queue and the reply it hands to the main queue.
    bool replied(std::size_t count) {
        // Runs the main loop for up to 20 seconds until at least count replies have arrived.
        return fnd::RunLoop::main().runUntil([&] { return page_->replies.size() >= count; }, 20);
    }
    static nlohmann::json wxOrder(const std::string& payNo) {
        // The fields a WeChat pay request is built from; the prepayid and timestamp are checked
        // against what reaches the SDK.
        return {{"payment_no", payNo},
                {"appid", "wx5d1c6a0e3f7b9a42"},
                {"partnerid", "1900000109"},
                {"prepayid", "wx201410272009395522657a690389285100"},
                {"noncestr", "5K8264ILTKCH16CQ"},
                {"timestamp", "1412000000"},
                {"package", "Sign=WXPay"},
                {"sign", "C380BEC2BFD727A4"}};
    }
    static nlohmann::json aliOrder(const std::string& payNo) {
        const std::string order = "partner=\"2088101568358171\"&out_trade_no=\"" + payNo +
                                  "\"&subject=\"半天人像套餐\"&total_fee=\"800.00\"&sign=\"lBBK%"
                                  "2F0w5LOajrMrji7DUgEqNjIhQbidR13GovA\"";
        return {{"payment_no", payNo},
                {"alipayparams", fnd::str::percentEscape(Base64::encodeData(order))}};
    }
    static std::string alipayReturn(const nlohmann::json& result) {
        // The result JSON is percent-escaped after the query mark, under the zorvan scheme that
        // the pay order names.
        return "zorvan://safepay/?" + fnd::str::percentEscape(result.dump());
    }

    std::unique_ptr<ServiceStub> stub_;
    std::shared_ptr<PageReplies> page_;
};

TEST_F(PaymentTest, WeChatResultsAreRepliedAsTheTableSaysWithThreeVerificationTries) {
    sdk::WXClient::setWXAppInstalled(true);
    struct Case {
        const char* name;
        std::string url;
        std::vector<StubAnswer> answers;  // verification tries, in order
        bool network = true;
        std::string result;
        std::size_t tries;
    };
    // A confirmed try replies its status as text, so 7 becomes "7". Three tries without a status,
    // or no network, give -2, and a fourth answer is never asked. ret -2 gives -4, while ret -1
    // and errCode -3 give -3, with no verification at all.
    const std::vector<Case> cases = {
        {"paid and confirmed",
         "wx5d1c6a0e3f7b9a42://pay/?ret=0",
         {StubAnswer::json({{"status", "1"}})},
         true,
         "1",
         1},
        {"second try answers",
         "wx5d1c6a0e3f7b9a42://pay/?ret=0",
         {StubAnswer::http(500), StubAnswer::json({{"status", 7}})},
         true,
         "7",
         2},
        {"answers without status",
         "wx5d1c6a0e3f7b9a42://pay/?ret=0",
         {StubAnswer::json({{"code", "0"}}), StubAnswer::raw("{bad"), StubAnswer::http(502),
          StubAnswer::json({{"status", "1"}})},
         true,
         "-2",
         3},
        {"no network", "wx5d1c6a0e3f7b9a42://pay/?ret=0", {}, false, "-2", 0},
        {"cancelled", "wx5d1c6a0e3f7b9a42://pay/?ret=-2", {}, true, "-4", 0},
        {"failed", "wx5d1c6a0e3f7b9a42://pay/?ret=-1", {}, true, "-3", 0},
        {"refused by WeChat", "wx5d1c6a0e3f7b9a42://pay/?errCode=-3", {}, true, "-3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        page_->replies.clear();
        stub_->script(kWxVerify, c.answers);
        net::Reachability::setOverride(c.network ? net::NetworkState::Mobile
                                                 : net::NetworkState::None);
        // The payment number holds a space, an & and an =, to test how the verification query
        // escapes it.
        auto command = run<web_get_wxpay>(wxOrder("P2026 12&x=1"), "drosk.kitrel.function.wxpay");
        ASSERT_TRUE(command);
        auto sent = sdk::WXApi::sentPayRequests();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().prepayId, "wx201410272009395522657a690389285100");
        // The timestamp, a string in the order, reaches the SDK as a number.
        EXPECT_EQ(sent.back().timeStamp, 1412000000u);
        // While a result is awaited, MainCache holds this very command.
        EXPECT_EQ(MainCache::sharedMainCache()->objectForKey(MainCache::kShareDelegateWeChat),
                  command);
        EXPECT_TRUE(ui::Application::shared().deliverURL(c.url, "com.tencent.xin"));
        ASSERT_TRUE(replied(1));
        EXPECT_EQ(page_->replies[0].first, "drosk.kitrel.function.wxpay");
        EXPECT_EQ(page_->replies[0].second,
                  (nlohmann::json{{"payment_no", "P2026 12&x=1"}, {"result", c.result}}));
        auto calls = stub_->calls(kWxVerify);
        ASSERT_EQ(calls.size(), c.tries);
        for (const auto& call : calls) {
            EXPECT_EQ(call.role, "account");
            // The page's number stays one query value.
            EXPECT_EQ(call.request.query, "payment_no=P2026%2012%26x%3D1");
        }
        // The same result URL again: no payment waits, nothing changes.
        EXPECT_TRUE(ui::Application::shared().deliverURL(c.url, "com.tencent.xin"));
        // The background queue drains and the main loop turns once, so any second reply would have
        // arrived by now.
        fnd::dispatch::waitForBackgroundIdle(10);
        fnd::RunLoop::main().runOnce(0.01);
        EXPECT_EQ(page_->replies.size(), 1u);
        EXPECT_EQ(stub_->calls(kWxVerify).size(), c.tries);
    }
}

TEST_F(PaymentTest, WeChatMissingOrRefusedGivesNoReply) {
    // Not installed: the notice and nothing sent.
    run<web_get_wxpay>(wxOrder("P1"), "drosk.kitrel.function.wxpay");
    // After sdk::reset WeChat is not installed: exactly one alert, and no request is sent.
    ASSERT_EQ(ui::AlertView::visibleAlertViews().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlertViews()[0]->message(), "本机没有安装微信客户端");
    EXPECT_TRUE(sdk::WXApi::sentPayRequests().empty());

    sdk::WXClient::setWXAppInstalled(true);
    // Without a payment number nothing is sent.
    run<web_get_wxpay>({{"appid", "wx1"}}, "drosk.kitrel.function.wxpay");
    EXPECT_TRUE(sdk::WXApi::sentPayRequests().empty());
    // Refused by the library: nothing waits, so a result URL changes nothing.
    sdk::WXApi::refuseNextPayRequests(1);
    run<web_get_wxpay>(wxOrder("P2"), "drosk.kitrel.function.wxpay");
    // The refused request is still recorded, but nothing waits in MainCache.
    EXPECT_EQ(sdk::WXApi::sentPayRequests().size(), 1u);
    EXPECT_EQ(MainCache::sharedMainCache()->objectForKey(MainCache::kShareDelegateWeChat), nullptr);
    ui::Application::shared().deliverURL("wx5d1c6a0e3f7b9a42://pay/?ret=0", "com.tencent.xin");
    // A share result is no payment result.
    auto paying = run<web_get_wxpay>(wxOrder("P3"), "drosk.kitrel.function.wxpay");
    // Even with P3 waiting, a share result URL brings no reply and no verification.
    ui::Application::shared().deliverURL("wx5d1c6a0e3f7b9a42://platformId=wechat?ret=0",
                                         "com.tencent.xin");
    fnd::dispatch::waitForBackgroundIdle(10);
    fnd::RunLoop::main().runOnce(0.01);
    EXPECT_TRUE(page_->replies.empty());
    EXPECT_EQ(stub_->count(kWxVerify), 0u);
}

TEST_F(PaymentTest, AlipayResultsAreRepliedAsTheTableSaysWithThreeVerificationTries) {
    struct Case {
        const char* name;
        nlohmann::json result;
        std::vector<StubAnswer> answers;
        bool network = true;
        std::string reply;
        std::size_t tries;
    };
    const nlohmann::json paid = {{"resultStatus", "9000"},
                                 {"memo", ""},
                                 {"result", "partner=\"2088101568358171\"&success=\"true\""}};
    // Only 9000 is verified with the service; 6001 gives -4, 4000 gives -3, 6002 gives -2 and 8000
    // gives 0, each with no try.
    const std::vector<Case> cases = {
        {"paid and confirmed", paid, {StubAnswer::json({{"status", "1"}})}, true, "1", 1},
        {"third try answers",
         paid,
         {StubAnswer::http(503), StubAnswer::json({{"msg", "busy"}}),
          StubAnswer::json({{"status", "1"}})},
         true,
         "1",
         3},
        {"answers without status",
         paid,
         {StubAnswer::json({}), StubAnswer::json({}), StubAnswer::json({})},
         true,
         "-2",
         3},
        {"no network", paid, {}, false, "-2", 0},
        {"cancelled", {{"resultStatus", "6001"}}, {}, true, "-4", 0},
        {"failed", {{"resultStatus", "4000"}}, {}, true, "-3", 0},
        {"network error", {{"resultStatus", "6002"}}, {}, true, "-2", 0},
        {"being processed", {{"resultStatus", "8000"}}, {}, true, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        page_->replies.clear();
        stub_->script(kAliVerify, c.answers);
        net::Reachability::setOverride(c.network ? net::NetworkState::Mobile
                                                 : net::NetworkState::None);
        auto command = run<web_get_alipay>(aliOrder("A20261213"), "drosk.kitrel.function.alipay");
        ASSERT_TRUE(command);
        auto orders = sdk::AlipaySDK::payOrders();
        ASSERT_FALSE(orders.empty());
        EXPECT_EQ(orders.back().scheme, "zorvan");
        // The SDK receives the order decoded from alipayparams, with out_trade_no set to the
        // payment number.
        EXPECT_NE(orders.back().orderString.find("out_trade_no=\"A20261213\""), std::string::npos);
        EXPECT_TRUE(ui::Application::shared().deliverURL(alipayReturn(c.result), ""));
        ASSERT_TRUE(replied(1));
        EXPECT_EQ(page_->replies[0].first, "drosk.kitrel.function.alipay");
        EXPECT_EQ(page_->replies[0].second,
                  (nlohmann::json{{"payment_no", "A20261213"}, {"result", c.reply}}));
        auto calls = stub_->calls(kAliVerify);
        ASSERT_EQ(calls.size(), c.tries);
        for (const auto& call : calls) {
            EXPECT_EQ(call.role, "account");
            // "return_data=" is 12 characters, so the escaped data starts right after it.
            auto escaped = call.request.query.substr(call.request.query.find("return_data=") + 12);
            // The fixed parameters come before return_data, in this order.
            EXPECT_EQ(call.request.query.substr(0, call.request.query.find("&return_data=")),
                      "wap_pay=0&app=kitrel&sys=ios");
            auto data = nlohmann::json::parse(
                Base64::decodeString(fnd::str::percentUnescape(escaped).value_or("")), nullptr,
                false);
            // The service reads the status under "ResultStatus".
            EXPECT_EQ(data,
                      (nlohmann::json{
                          {"memo",
                           {{"ResultStatus", "9000"}, {"memo", ""}, {"result", paid["result"]}}}}));
        }
        // Delivered again, the same result adds no reply, since nothing waits any longer.
        EXPECT_TRUE(ui::Application::shared().deliverURL(alipayReturn(c.result), ""));
        fnd::dispatch::waitForBackgroundIdle(10);
        fnd::RunLoop::main().runOnce(0.01);
        EXPECT_EQ(page_->replies.size(), 1u);
    }
}

TEST_F(PaymentTest, AlipayWithoutPaymentNumberStillTellsTheResult) {
    // Here alipayparams is plain Base64 with no percent escape, and the SDK still receives
    // "order".
    run<web_get_alipay>({{"alipayparams", Base64::encodeData("order")}},
                        "drosk.kitrel.function.alipay");
    ASSERT_EQ(sdk::AlipaySDK::payOrders().size(), 1u);
    EXPECT_EQ(sdk::AlipaySDK::payOrders()[0].orderString, "order");
    ui::Application::shared().deliverURL(alipayReturn({{"resultStatus", "6001"}}), "");
    ASSERT_TRUE(replied(1));
    // With no payment number, the reply holds only the result.
    EXPECT_EQ(page_->replies[0].second, (nlohmann::json{{"result", "-4"}}));
}

}  // namespace
}  // namespace zorvan::testing
