#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fnd/run_loop.h"
#include "sdk/alipay_sdk.h"
#include "sdk/qq_api_interface.h"
#include "sdk/qq_sign_in.h"
#include "sdk/share_clients.h"
#include "sdk/stand_ins.h"
#include "sdk/weibo_sdk.h"
#include "sdk/wx_api.h"

namespace {

using nlohmann::json;

// Keeps every response in arrival order, so a test can check that exactly one was delivered per
// URL and then inspect its fields.
struct WeiboListener : sdk::WeiboSDKDelegate {
    std::vector<sdk::WeiboResponse> heard;
    void didReceiveWeiboResponse(const sdk::WeiboResponse& r) override { heard.push_back(r); }
};
// Records QQApiInterface responses the same way, so a test can count them and read their result
// and error fields.
struct QQListener : sdk::QQApiInterfaceDelegate {
    std::vector<sdk::QQResponse> heard;
    void onResp(const sdk::QQResponse& r) override { heard.push_back(r); }
};
struct WXListener : sdk::WXApiDelegate {
    std::vector<sdk::WXResponse> heard;
    void onResp(const sdk::WXResponse& r) override { heard.push_back(r); }
};

// Turns each session callback into a fixed string so the sequence of outcomes can be compared as
// one vector. tencentDidNotLogin splits on its cancelled flag.
struct QQSessionListener : sdk::TencentSessionDelegate {
    std::vector<std::string> heard;
    void tencentDidLogin() override { heard.push_back("signed in"); }
    void tencentDidNotLogin(bool cancelled) override {
        heard.push_back(cancelled ? "cancelled" : "not signed in");
    }
    void tencentDidNotNetWork() override { heard.push_back("no network"); }
};

class StandInsTest : public ::testing::Test {
  protected:
    void SetUp() override { sdk::reset(); }
    void TearDown() override { sdk::reset(); }
};

TEST_F(StandInsTest, RegistrationsAreRecordedAndResetForgetsEverything) {
    sdk::WeiboSDK::enableDebugMode(true);
    EXPECT_TRUE(sdk::WeiboSDK::registerApp("2045436852"));
    EXPECT_TRUE(sdk::WXApi::registerApp("wxd930ea5d5a258f4f"));
    sdk::QQApiInterface::setQQInstalled(true);
    sdk::WeiboSDK::setHandleAnswer(false);
    // setHandleAnswer(false) makes this call return false. The last check after reset expects true
    // again, which shows that reset restores the default answer.
    sdk::WeiboSDK::handleOpenURL("wb2045436852://response", nullptr);
    // An empty callback is allowed here, and the URL is still recorded, so processedURLs has
    // something for reset to clear.
    sdk::AlipaySDK::processAuthResult("zorvan://platformapi/x", {});

    EXPECT_TRUE(sdk::WeiboSDK::debugMode());
    EXPECT_EQ(sdk::WeiboSDK::registeredAppKeys(), std::vector<std::string>{"2045436852"});
    EXPECT_EQ(sdk::WXApi::registeredAppIds(), std::vector<std::string>{"wxd930ea5d5a258f4f"});
    EXPECT_TRUE(sdk::QQApiInterface::isQQInstalled());

    sdk::reset();
    EXPECT_FALSE(sdk::WeiboSDK::debugMode());
    EXPECT_TRUE(sdk::WeiboSDK::registeredAppKeys().empty());
    EXPECT_TRUE(sdk::WeiboSDK::handledURLs().empty());
    EXPECT_TRUE(sdk::WXApi::registeredAppIds().empty());
    EXPECT_FALSE(sdk::QQApiInterface::isQQInstalled());
    EXPECT_TRUE(sdk::AlipaySDK::processedURLs().empty());
    EXPECT_TRUE(sdk::WeiboSDK::handleOpenURL("wb1://response", nullptr));
}

TEST_F(StandInsTest, WeiboHandsTheDelegateTheStatusOfTheURL) {
    struct Case {
        std::string url;
        int status;
    };
    // statusCode is read from the query. 0 and -1 give the named constants, while a missing or
    // non-numeric value gives kStatusUnknown; the other parameters in the second row don't
    // interfere.
    const std::vector<Case> cases = {
        {"wb2045436852://response?statusCode=0", sdk::WeiboSDK::kStatusSuccess},
        {"wb2045436852://response?id=9&statusCode=-1", sdk::WeiboSDK::kStatusUserCancel},
        {"wb2045436852://response", sdk::WeiboSDK::kStatusUnknown},
        {"wb2045436852://response?statusCode=abc", sdk::WeiboSDK::kStatusUnknown},
    };
    auto listener = std::make_shared<WeiboListener>();
    for (const auto& c : cases) {
        // Cleared per case so the size check counts only this URL's delivery.
        listener->heard.clear();
        EXPECT_TRUE(sdk::WeiboSDK::handleOpenURL(c.url, listener)) << c.url;
        ASSERT_EQ(listener->heard.size(), 1u) << c.url;
        EXPECT_EQ(listener->heard[0].statusCode, c.status) << c.url;
        EXPECT_EQ(listener->heard[0].url, c.url);
    }
    // handledURLs accumulates across all cases, one entry per call, and keeps the delegate as a
    // weak pointer. lock() still yields the listener because the test holds the shared_ptr.
    auto handled = sdk::WeiboSDK::handledURLs();
    ASSERT_EQ(handled.size(), cases.size());
    EXPECT_EQ(handled[1].url, cases[1].url);
    EXPECT_EQ(handled[1].delegate.lock(), listener);

    // The scripted answer, and no delegate at all.
    sdk::WeiboSDK::setHandleAnswer(false);
    // With no delegate the entry records hadDelegate as false. The return value is the scripted
    // answer, not whether anyone heard.
    EXPECT_FALSE(sdk::WeiboSDK::handleOpenURL("wb2045436852://response", nullptr));
    EXPECT_FALSE(sdk::WeiboSDK::handledURLs().back().hadDelegate);
}

TEST_F(StandInsTest, QQRecordsEveryURLAndTellsADelegateTheResult) {
    // After reset QQ is not installed, yet handleOpenURL still returns true by default and records
    // the URL with no delegate given.
    EXPECT_FALSE(sdk::QQApiInterface::isQQInstalled());
    EXPECT_TRUE(sdk::QQApiInterface::handleOpenURL(
        "tencent100371282://response?source_scheme=mqqapi&error=-4"));

    auto listener = std::make_shared<QQListener>();
    sdk::QQApiInterface::setHandleAnswer(false);
    // The scripted false answer changes only the return value: the listener still hears both URLs.
    // error_description arrives percent-decoded, error is 0 when absent, and result is empty when
    // the URL carries none.
    EXPECT_FALSE(sdk::QQApiInterface::handleOpenURL(
        "tencent100371282://response?result=complete&error_description=%E5%A5%BD", listener));
    EXPECT_FALSE(sdk::QQApiInterface::handleOpenURL(
        "tencent100371282://response?source_scheme=mqqapi&error=-4", listener));
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[0].result, "complete");
    EXPECT_EQ(listener->heard[0].error, 0);
    EXPECT_EQ(listener->heard[0].errorDescription, "好");
    EXPECT_EQ(listener->heard[1].result, "");
    EXPECT_EQ(listener->heard[1].error, -4);

    // Three entries: the delegate-less call first, then the two made with the listener.
    auto handled = sdk::QQApiInterface::handledURLs();
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_FALSE(handled[0].hadDelegate);
    EXPECT_TRUE(handled[2].hadDelegate);
    EXPECT_EQ(handled[2].delegate.lock(), listener);
}

TEST_F(StandInsTest, WeChatReadsTheErrorCodeAndTheKindOfResult) {
    struct Case {
        std::string url;
        int errCode;
        std::string kind, errStr;
    };
    // The kind is the URL's host part up to '/' or '?', lower-cased, so "platformId=wechat"
    // becomes "platformid=wechat". The code comes from ret or errCode, with errCode winning in the
    // oauth row, and a URL with neither gives kErrCommon.
    const std::vector<Case> cases = {
        {"wxd930ea5d5a258f4f://pay/?returnKey=&ret=0", 0, "pay", ""},
        {"wxd930ea5d5a258f4f://pay/?ret=-2", sdk::WXApi::kErrUserCancel, "pay", ""},
        {"wxd930ea5d5a258f4f://platformId=wechat?errCode=-3&errStr=fail", -3, "platformid=wechat",
         "fail"},
        {"wxd930ea5d5a258f4f://oauth?errCode=0&ret=5", 0, "oauth", ""},
        {"wxd930ea5d5a258f4f://pay/", sdk::WXApi::kErrCommon, "pay", ""},
    };
    auto listener = std::make_shared<WXListener>();
    for (const auto& c : cases) {
        listener->heard.clear();
        EXPECT_TRUE(sdk::WXApi::handleOpenURL(c.url, listener)) << c.url;
        ASSERT_EQ(listener->heard.size(), 1u) << c.url;
        EXPECT_EQ(listener->heard[0].errCode, c.errCode) << c.url;
        EXPECT_EQ(listener->heard[0].kind, c.kind) << c.url;
        EXPECT_EQ(listener->heard[0].errStr, c.errStr) << c.url;
    }
    // A delegate that died is recorded as given but hears nothing.
    std::weak_ptr<WXListener> gone;
    {
        auto shortLived = std::make_shared<WXListener>();
        gone = shortLived;
    }
    // shortLived was destroyed at the end of the block, so gone.lock() passes an empty pointer.
    // The call still returns true, and the count check shows it was recorded.
    EXPECT_TRUE(sdk::WXApi::handleOpenURL("wx1://pay/?ret=0", gone.lock()));
    EXPECT_EQ(sdk::WXApi::handledURLs().size(), cases.size() + 1);
}

TEST_F(StandInsTest, AlipayHandsTheResultDictionaryToTheCallback) {
    const std::string payment =
        "zorvan://safepay/"
        "?%7B%22memo%22%3A%7B%22ResultStatus%22%3A%229000%22%2C%22memo%22%3A%22%22%7D%7D";
    const std::string auth = "zorvan://platformapi/startapp?resultStatus=6001&result=%7B%7D";
    std::vector<json> results;
    // Appends each decoded result, so results follows call order, minus any call made without a
    // callback.
    auto keep = [&](const json& r) { results.push_back(r); };
    sdk::AlipaySDK::processOrderWithPaymentResult(payment, keep);
    sdk::AlipaySDK::processAuthResult(auth, keep);
    // A payment URL with no query still calls back, with an empty object.
    sdk::AlipaySDK::processOrderWithPaymentResult("zorvan://safepay/", keep);
    sdk::AlipaySDK::processOrderWithPaymentResult(payment, {});  // nobody to tell

    // There are three results but four processed URLs because the call with an empty callback is
    // recorded but tells no one.
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], json({{"memo", {{"ResultStatus", "9000"}, {"memo", ""}}}}));
    EXPECT_EQ(results[1], json({{"resultStatus", "6001"}, {"result", json::object()}}));
    EXPECT_EQ(results[2], json::object());

    using Kind = sdk::AlipaySDK::ProcessedURL::Kind;
    auto processed = sdk::AlipaySDK::processedURLs();
    ASSERT_EQ(processed.size(), 4u);
    // Kind records which entry point received the URL: payment for processOrderWithPaymentResult,
    // authorisation for processAuthResult.
    EXPECT_EQ(processed[0].kind, Kind::Payment);
    EXPECT_EQ(processed[0].url, payment);
    EXPECT_EQ(processed[1].kind, Kind::Authorisation);
    EXPECT_EQ(processed[3].kind, Kind::Payment);
}

}  // namespace

namespace {

TEST_F(StandInsTest, ShareClientsRecordRequestsAndAnswerByInstallation) {
    sdk::WeiboClient::Request weibo;
    weibo.text = "hi";
    // Whether sendRequest succeeds follows the installed flag, which is false after reset. Both
    // attempts are recorded whether or not they succeed, hence the count of two.
    EXPECT_FALSE(sdk::WeiboClient::sendRequest(weibo));
    sdk::WeiboClient::setWeiboAppInstalled(true);
    EXPECT_TRUE(sdk::WeiboClient::sendRequest(weibo));
    EXPECT_EQ(sdk::WeiboClient::sentRequests().size(), 2u);

    sdk::QQNewsRequest news;
    news.url = "https://a.example/x";
    // The two calls return 1 and then 0, the second after QQApiInterface::setQQInstalled(true).
    // Each one is recorded with the route it took.
    EXPECT_EQ(sdk::QQClient::sendReq(news), 1);
    sdk::QQApiInterface::setQQInstalled(true);
    EXPECT_EQ(sdk::QQClient::SendReqToQZone(news), 0);
    auto sent = sdk::QQClient::sentRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].route, sdk::QQNewsRequest::Route::Send);
    EXPECT_EQ(sent[1].route, sdk::QQNewsRequest::Route::SendToQZone);

    sdk::WXSendMessageRequest wx;
    EXPECT_FALSE(sdk::WXClient::sendReq(wx));  // not installed
    sdk::WXClient::setWXAppInstalled(true);
    EXPECT_TRUE(sdk::WXClient::sendReq(wx));
    // One byte over kDefaultThumbLimit is refused even while WXClient reports the app installed.
    // Clearing thumbData lets the next send through.
    wx.thumbData = std::string(sdk::WXClient::kDefaultThumbLimit + 1, 'j');
    EXPECT_FALSE(sdk::WXClient::sendReq(wx));  // thumbnail too large
    wx.thumbData.reset();
    // refuseNextSends(1) fails exactly one following send, and the send after it succeeds.
    sdk::WXClient::refuseNextSends(1);
    EXPECT_FALSE(sdk::WXClient::sendReq(wx));
    EXPECT_TRUE(sdk::WXClient::sendReq(wx));

    // After reset the installed flags read false, the API-support flags read true, and every
    // sent-request log is empty.
    sdk::reset();
    EXPECT_FALSE(sdk::WeiboClient::isWeiboAppInstalled());
    EXPECT_FALSE(sdk::WXClient::isWXAppInstalled());
    EXPECT_TRUE(sdk::WXClient::isWXAppSupportApi());
    EXPECT_TRUE(sdk::QQClient::isQQSupportApi());
    EXPECT_TRUE(sdk::WeiboClient::sentRequests().empty());
    EXPECT_TRUE(sdk::QQClient::sentRequests().empty());
    EXPECT_TRUE(sdk::WXClient::sentRequests().empty());
}

TEST_F(StandInsTest, WeiboResultsAreReadFromTheReturningUrl) {
    using Kind = sdk::WeiboClient::Result::Kind;
    struct Case {
        std::string url;
        Kind kind;
        int status;
        std::string uid, token;
        std::optional<double> expiry;
    };
    // type selects the kind, and a URL without type gives Kind::Other. expiration_date becomes a
    // double only when present. Missing uid and token read as empty strings.
    const std::vector<Case> cases = {
        {"wb1://response?type=authorize&statusCode=0&uid=77&access_token=t0k&expiration_date="
         "1800000000",
         Kind::Authorize, 0, "77", "t0k", 1800000000.0},
        {"wb1://response?type=authorize&statusCode=-3", Kind::Authorize, -3, "", "", std::nullopt},
        {"wb1://response?type=send_message&statusCode=-2", Kind::SendMessage, -2, "", "",
         std::nullopt},
        {"wb1://response?statusCode=0", Kind::Other, 0, "", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto listener = std::make_shared<WeiboListener>();
        // The response comes from WeiboSDK::handleOpenURL and is then read by
        // WeiboClient::resultOf, so this checks the two together.
        sdk::WeiboSDK::handleOpenURL(c.url, listener);
        ASSERT_EQ(listener->heard.size(), 1u);
        auto result = sdk::WeiboClient::resultOf(listener->heard[0]);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.statusCode, c.status);
        EXPECT_EQ(result.userID, c.uid);
        EXPECT_EQ(result.accessToken, c.token);
        EXPECT_EQ(result.expirationDate, c.expiry);
    }
}

}  // namespace

namespace {

TEST_F(StandInsTest, QQSignInIsRecordedAndAnsweredOldestFirstOrAsScripted) {
    using Kind = sdk::QQSignIn::Answer::Kind;
    // Builds an Answer with only its kind set, leaving the account fields empty.
    auto outcome = [](Kind kind) {
        sdk::QQSignIn::Answer answer;
        answer.kind = kind;
        return answer;
    };
    auto listener = std::make_shared<QQSessionListener>();
    // Every TencentOAuth shares one listener, so heard shows the order in which all of them were
    // answered.
    auto make = [&] { return std::make_shared<sdk::TencentOAuth>("1104000000", listener); };

    auto absent = make();
    // With QQ not installed, authorize fails and queues nothing.
    EXPECT_FALSE(absent->authorize({"get_user_info"})) << "QQ is not installed";
    EXPECT_TRUE(sdk::QQSignIn::requests().empty());

    sdk::QQApiInterface::setQQInstalled(true);
    auto first = make(), second = make(), gone = make();
    ASSERT_TRUE(gone->authorize({"add_share"}));
    // gone's request stays queued after the object is destroyed.
    gone.reset();
    ASSERT_TRUE(first->authorize({"get_user_info", "add_share"}));
    ASSERT_TRUE(second->authorize({"get_user_info"}));
    // All three requests are recorded and counted by waiting(), including the destroyed object's.
    ASSERT_EQ(sdk::QQSignIn::requests().size(), 3u);
    EXPECT_EQ(sdk::QQSignIn::requests()[1].appId, "1104000000");
    EXPECT_EQ(sdk::QQSignIn::requests()[1].permissions,
              (std::vector<std::string>{"get_user_info", "add_share"}));
    EXPECT_EQ(sdk::QQSignIn::waiting(), 3);

    // The gone object is passed over; the account is set before the delegate hears.
    ASSERT_TRUE(sdk::QQSignIn::answer({.kind = Kind::SignedIn,
                                       .openId = "9F3A",
                                       .accessToken = "qq-token",
                                       .expirationDate = 1900000000.0}));
    EXPECT_EQ(first->openId, "9F3A");
    EXPECT_EQ(first->accessToken, "qq-token");
    EXPECT_EQ(first->expirationDate, std::optional<double>(1900000000.0));
    // The Cancelled answer reaches second, leaves its account fields empty and is heard as
    // tencentDidNotLogin(true).
    ASSERT_TRUE(sdk::QQSignIn::answer(outcome(Kind::Cancelled)));
    EXPECT_TRUE(second->openId.empty());
    // The queue is empty now, so answer returns false and no event is recorded.
    EXPECT_FALSE(sdk::QQSignIn::answer(outcome(Kind::NoNetwork))) << "nobody waits";
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"signed in", "cancelled"}));

    // Scripted answers go to later sign-ins, in order, with a later event.
    listener->heard.clear();
    // Queued answers are taken by later authorize calls in order. They are heard only once the
    // main run loop turns, which is why heard is still empty before it is pumped.
    sdk::QQSignIn::scriptAnswer(outcome(Kind::NoNetwork));
    sdk::QQSignIn::scriptAnswer(outcome(Kind::NotSignedIn));
    auto third = make(), fourth = make();
    third->authorize({});
    fourth->authorize({});
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([&] { return listener->heard.size() == 2; }, 5));
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"no network", "not signed in"}));
    // Sign-ins answered from the script leave nothing waiting.
    EXPECT_EQ(sdk::QQSignIn::waiting(), 0);

    sdk::reset();
    EXPECT_TRUE(sdk::QQSignIn::requests().empty());
}

}  // namespace
