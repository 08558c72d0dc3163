/*
 * Checks the common request path that GRRequestUtility endpoints go through: session checks, host
 * choice by network state, attempt counts, token renewal on code 205, time-outs, stop reasons and
 * failure logging. The fixture's call helper runs service_call::call on the endpoint that
 * endpoint_for returns for a selector. Its parameter builder adds session fields only when the
 * context has them. Each test scripts answers per path on stub_, then compares the recorded
 * requests, renewal count and envelope errors with what the case expects. A few tests cover
 * helpers instead: filter_null, search-key escaping and the default location id.
 */
#include "service/GRRequestUtility.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "fnd/log.h"
#include "fnd/user_defaults.h"
#include "service/GRChatPermissionObject.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// The follow path is used by several cases below because set-follow is a two-attempt call that
// needs a session.
constexpr const char* kFollow = "/mobile_app/user/set_user_follow.php";

class RequestRoadTest : public ServiceTest {
  protected:
    // Runs the endpoint of a selector with {"user_id", "access_token", "v_id"} parameters.
    static std::optional<service_answer> call(const std::string& selector) {
        // Only the answer of the outcome is kept. Tests that need the stop reason or status call
        // service_call::call directly.
        return service_call::call(GRRequestUtility::endpoint_for(selector),
                                  [](const service_call::Context& c) -> std::optional<Json> {
                                      Json p = {{"v_id", "2002"}};
                                      // Fields are left out rather than sent empty, so in the
                                      // signed-out cases it is the endpoint, not the builder, that
                                      // stops the request.
                                      if (c.userId) p["user_id"] = *c.userId;
                                      if (c.token) p["access_token"] = *c.token;
                                      return p;
                                  })
            .answer;
    }
};

TEST_F(RequestRoadTest, ExpiredTokenIsRenewedOnceAndTheCallRepeatedWithANewEnvelope) {
    signIn();
    stub_->expireToken();
    clock_->advance(1);
    auto answer = call("requestSetFollowWithUserId:");
    ASSERT_TRUE(answer);
    auto calls = stub_->calls(kFollow);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text("access_token"), "token-0");
    EXPECT_EQ(calls[1].text("access_token"), "token-1");
    // The repeat is a newly built request rather than the first one sent again: the req values
    // differ, and it carries the renewed token "token-1".
    EXPECT_NE(calls[0].req, calls[1].req);
    EXPECT_EQ(calls[0].text("user_id"), "1001");
    EXPECT_EQ(stub_->renewals(), 1u);
    EXPECT_TRUE(stub_->envelopeErrors().empty());
}

TEST_F(RequestRoadTest, AttemptsPerCall) {
    signIn();
    struct Case {
        const char* name;
        const char* selector;
        const char* path;
        std::vector<StubAnswer> answers;
        bool succeeds;
        std::size_t requests;
        std::size_t renewals;
    };
    // Each case lists its scripted answers, whether an answer comes back, how many requests reach
    // the path and how many renewals happen. Two-attempt calls try again after a 205, an HTTP
    // error, a refused code or a time-out. With 205 twice that means 2 requests and 2 renewals,
    // yet no third try. One-attempt calls stop at the first failure, and 205 is a plain failure
    // for them. The card save renews on 205 but is not repeated. A body that is not JSON, or a
    // null code, ends with no answer.
    const std::vector<Case> cases = {
        {"two-attempt call, 205 twice",
         "requestSetFollowWithUserId:",
         kFollow,
         {StubAnswer::code("205"), StubAnswer::code("205")},
         false,
         2,
         2},
        {"two-attempt call, HTTP 500 then good",
         "requestSetFollowWithUserId:",
         kFollow,
         {StubAnswer::http(500), StubAnswer::code("200", {{"result", "ok"}})},
         true,
         2,
         0},
        {"two-attempt call, other code then good",
         "getGroupDataObject",
         "/mobile_app/user/get_fiend_total.php",
         {StubAnswer::code("500"), StubAnswer::code("200")},
         true,
         2,
         0},
        {"two-attempt call, time-out then not JSON",
         "requestFriendsWithType:",
         "/mobile_app/user/get_fiend_list.php",
         {StubAnswer::late(kStubTimeoutLimit + 1), StubAnswer::raw("]")},
         false,
         2,
         0},
        {"one-attempt call, other code",
         "requestHotDataArr",
         "/mobile_app/event/get_hot_data.php",
         {StubAnswer::code("500")},
         false,
         1,
         0},
        {"one-attempt call, 205 is a plain failure",
         "requestFoundObject",
         "/mobile_app/event/get_find_index.php",
         {StubAnswer::code("205")},
         false,
         1,
         0},
        {"card save renews without repeating",
         "postModelCardEditorWithDic:",
         "/mobile_app/user/edit_user_post.php",
         {StubAnswer::code("205")},
         false,
         1,
         1},
        {"wrong types and nulls",
         "requestCheckPageShowObject",
         "/mobile_app/event/check_page_show.php",
         {StubAnswer::json({{"code", nullptr}, {"data", {1, nullptr}}})},
         false,
         1,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit is set before each case so that a late answer of kStubTimeoutLimit + 1 lands
        // past it.
        request_envelope::set_timeout_limit(kStubTimeoutLimit);
        stub_->clear();
        // Renewals are counted as the difference from the value read after clearing, so the check
        // does not depend on whether clear resets that counter.
        auto renewalsBefore = stub_->renewals();
        stub_->script(c.path, c.answers);
        EXPECT_EQ(call(c.selector).has_value(), c.succeeds);
        EXPECT_EQ(stub_->count(c.path), c.requests);
        EXPECT_EQ(stub_->renewals() - renewalsBefore, c.renewals);
        EXPECT_TRUE(stub_->envelopeErrors().empty());
    }
}

TEST_F(RequestRoadTest, SignedOutOrTokenlessCallsSendNothing) {
    // Before any sign-in, none of these selectors sends a request, including the sign-in report
    // itself.
    for (const char* selector :
         {"getGroupDataObject", "requestFriendsWithType:", "requestSetFollowWithUserId:",
          "requestModelCardEditor", "postModelCardEditorWithDic:", "reportLogin"}) {
        SCOPED_TRACE(selector);
        EXPECT_FALSE(call(selector));
    }
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));    // the sign-in report runs queued
    net_work_fun::net_fun_instance()->login_with_id("1001");  // a user, but no token
    EXPECT_FALSE(call("requestSetFollowWithUserId:"));
    EXPECT_FALSE(call("requestChatPermissionWithObject:"));
    // Across the signed-out and tokenless calls, no request reached any path.
    EXPECT_TRUE(stub_->calls().empty());

    // Calls that send the user only when there is one.
    net_work_fun::net_fun_instance()->logout();
    ASSERT_TRUE(call("requestHotDataArr"));
    // Hot data still succeeds while signed out and simply leaves user_id out of its parameters.
    EXPECT_FALSE(stub_->calls("/mobile_app/event/get_hot_data.php").at(0).has("user_id"));
}

TEST_F(RequestRoadTest, HostChoice) {
    signIn();
    struct Case {
        const char* selector;
        net::NetworkState network;
        const char* role;  // "" for no request
    };
    using S = net::NetworkState;
    // The host role depends on both the endpoint and the network. Hot data goes to api on mobile
    // and wifi_api on Wi-Fi, while the group totals go to web on mobile. The check-page,
    // verification and sign-in endpoints keep one role on Wi-Fi. Chat permission sends nothing
    // when there is no network.
    const std::vector<Case> cases = {
        {"requestHotDataArr", S::Mobile, "api"},
        {"requestHotDataArr", S::WiFi, "wifi_api"},
        {"getGroupDataObject", S::Mobile, "web"},
        {"getGroupDataObject", S::WiFi, "wifi_api"},
        {"requestCheckPageShowObject", S::WiFi, "api"},
        {"request_verification_codeWithVid:andWhichCode:", S::WiFi, "api"},
        {"request_login_with_user_id:password:", S::WiFi, "account"},
        {"request_verificationWithVId:password:andVerifyCode:role:", S::WiFi, "account"},
        {"requestChatPermissionWithObject:", S::WiFi, "wifi_api"},
        {"requestChatPermissionWithObject:", S::Mobile, "api"},
        {"requestChatPermissionWithObject:", S::None, ""},
    };
    for (const auto& c : cases) {
        // The network state is printed as its integer so a failing case can be told apart from the
        // same selector on another network.
        SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(static_cast<int>(c.network)));
        stub_->clear();
        net::Reachability::setOverride(c.network);
        call(c.selector);
        auto calls = stub_->calls();
        if (std::string(c.role).empty()) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].role, c.role);
        EXPECT_EQ(calls[0].path, GRRequestUtility::endpoint_for(c.selector).path);
        // Every chosen host is reached over TLS, and the path is the endpoint's own whatever the
        // role.
        EXPECT_TRUE(calls[0].request.tls);
    }
}

TEST_F(RequestRoadTest, TimedOutAttemptFailsWithinItsTimeOut) {
    // Hot data is a one-attempt call, so the whole call should end after about one 0.3 time-out.
    // The bound of 3.0 leaves room for a slow machine while staying well under the answer's delay
    // of 5.
    request_envelope::set_timeout_limit(0.3);
    stub_->script("/mobile_app/event/get_hot_data.php", {StubAnswer::late(5)});
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(call("requestHotDataArr"));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
}

TEST_F(RequestRoadTest, TwoCallersRefusedTogetherCauseOneRenewal) {
    signIn();
    stub_->expireToken();
    // Holding the token path keeps the first caller's renewal in progress while the second caller
    // is refused.
    stub_->hold("/app/token.php");
    std::optional<service_answer> first, second;
    std::thread a([&] { first = call("requestSetFollowWithUserId:"); });
    // The main run loop keeps running while waiting, until the first caller's renewal request is
    // parked at the token path.
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return stub_->waiting("/app/token.php") == 1; }, 10));
    std::thread b([&] { second = call("requestSetFollowWithUserId:"); });
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return net_word_img_down_load::renewal_waiters() == 1; }, 10));
    stub_->release("/app/token.php");
    a.join();
    b.join();
    EXPECT_TRUE(first && second);
    EXPECT_EQ(stub_->renewals(), 1u);
    // Both callers succeed with one renewal and a single request to the token path, so the waiting
    // caller reused the first caller's new token.
    EXPECT_EQ(stub_->count("/app/token.php"), 1u);
}

TEST_F(RequestRoadTest, RefusedRenewalPostsTheSignOutNotice) {
    signIn();
    auto refused = count(net_word_img_down_load::kTokenRefusedNotification);
    stub_->expireToken();
    // Two refusals are scripted because set-follow may try twice. The call then fails rather than
    // going on with a bad token.
    stub_->script("/app/token.php", {StubAnswer::code("216"), StubAnswer::code("216")});
    EXPECT_FALSE(call("requestSetFollowWithUserId:"));
    EXPECT_GE(refused->count, 1);
    // A refused renewal leaves the stored token at its old value.
    EXPECT_EQ(access_token_store::token(), "token-0");
}

TEST_F(RequestRoadTest, ValuesAsText) {
    // Null and any container give an empty text. Integers keep their sign. A double with no
    // fraction loses its ".0" (3.0 gives "3"), and true gives "1".
    const std::vector<std::pair<Json, std::string>> values = {
        {nullptr, ""},        {Json(), ""}, {"abc", "abc"},
        {42, "42"},           {-7, "-7"},   {1.5, "1.5"},
        {3.0, "3"},           {true, "1"},  {Json::array({1}), ""},
        {Json::object(), ""},
    };
    for (const auto& [value, text] : values)
        EXPECT_EQ(GRRequestUtility::filter_null(value), text) << value;
}

TEST_F(RequestRoadTest, SearchKeyEscaping) {
    // Spaces, reserved and control characters become %XX. Each byte of a non-ASCII character is
    // escaped, so the two characters give six groups. Letters, digits, "-_.~" and "%" itself stay
    // as they are.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a b&c", "a%20b%26c"},
        {"广州", "%E5%B9%BF%E5%B7%9E"},
        {"=,!$'()*+;@?<>#:/\"\t\n", "%3D%2C%21%24%27%28%29%2A%2B%3B%40%3F%3C%3E%23%3A%2F%22%09%0A"},
        {"Az09-_.~%", "Az09-_.~%"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(GRRequestUtility::URLEncodedStringWithCFStringEncoding_with_str(0x08000100, text),
                  escaped);
}

TEST_F(RequestRoadTest, LocationDefaultsToTheHomeCity) {
    EXPECT_EQ(GRRequestUtility::location_id(), "101029001");
    fnd::UserDefaults::standard().set("NET_WORK_LOCATION_ID_KEY", 101010100);
    // A stored integer under the location key is returned as its decimal text in place of the
    // default.
    EXPECT_EQ(GRRequestUtility::location_id(), "101010100");
}

TEST_F(RequestRoadTest, AStoppedCallSaysWhy) {
    using Stop = service_call::Stop;
    struct Case {
        const char* name;
        bool signedIn;
        net::NetworkState network;
        const char* selector;
        const char* path;
        std::vector<StubAnswer> answers;
        Stop stop;
        int status;
    };
    using S = net::NetworkState;
    // Status is the HTTP status of the last answer. A refused code arrives over HTTP 200, so its
    // status is 200, and calls stopped before sending report 0. Only Stop::None comes with an
    // answer.
    const std::vector<Case> cases = {
        {"accepted",
         true,
         S::Mobile,
         "requestHotDataArr",
         "/mobile_app/event/get_hot_data.php",
         {StubAnswer::code("200")},
         Stop::None,
         200},
        {"signed out",
         false,
         S::Mobile,
         "requestSetFollowWithUserId:",
         kFollow,
         {},
         Stop::NoSession,
         0},
        {"no network",
         true,
         S::None,
         "requestChatPermissionWithObject:",
         "",
         {},
         Stop::NoNetwork,
         0},
        {"HTTP 500",
         true,
         S::Mobile,
         "requestHotDataArr",
         "/mobile_app/event/get_hot_data.php",
         {StubAnswer::http(500)},
         Stop::HttpStatus,
         500},
        {"refused code",
         true,
         S::Mobile,
         "requestHotDataArr",
         "/mobile_app/event/get_hot_data.php",
         {StubAnswer::code("500")},
         Stop::Refused,
         200},
        {"renewed, not repeated",
         true,
         S::Mobile,
         "postModelCardEditorWithDic:",
         "/mobile_app/user/edit_user_post.php",
         {StubAnswer::code("205")},
         Stop::Renewed,
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        if (c.signedIn)
            signIn();
        else
            net_work_fun::net_fun_instance()->logout();
        net::Reachability::setOverride(c.network);
        // An empty path marks a case that never reaches the network, so nothing is scripted.
        if (*c.path) stub_->script(c.path, c.answers);
        auto outcome = service_call::call(GRRequestUtility::endpoint_for(c.selector),
                                          [](const service_call::Context&) -> std::optional<Json> {
                                              return Json{{"v_id", "1"}};
                                          });
        EXPECT_EQ(outcome.answer.has_value(), c.stop == Stop::None);
        EXPECT_EQ(outcome.stop, c.stop) << service_call::stop_text(outcome.stop);
        EXPECT_EQ(outcome.status, c.status);
    }
}

TEST_F(RequestRoadTest, AFailedCallIsLoggedOnceWithItsReason) {
    struct Case {
        const char* name;
        bool signedIn;
        net::NetworkState network;
        const char* path;
        std::vector<StubAnswer> answers;
        std::function<void()> run;
        std::string logged;  // "" for no line
    };
    using S = net::NetworkState;
    auto permission = [] {
        auto object = fnd::make<GRChatPermissionObject>();
        object->setMyUserId("1001");
        object->setToUserId("2002");
        GRRequestUtility::requestChatPermissionWithObject(object);
    };
    // Each failure is logged as "<selector> failed (<reason>[, HTTP <status>])". A time-out gives
    // the reason with no status, and stops before sending give no status either. A signed-out card
    // request with nobody to show logs missing parameters rather than a missing session. The older
    // sign-in method logs under the newer sign-in selector after three refused attempts.
    const std::vector<Case> cases = {
        {"accepted",
         true,
         S::Mobile,
         "/mobile_app/event/get_hot_data.php",
         {StubAnswer::code("200")},
         [] { GRRequestUtility::requestHotDataArr(); },
         ""},
        {"HTTP 500",
         true,
         S::Mobile,
         "/mobile_app/event/get_hot_data.php",
         {StubAnswer::http(500)},
         [] { GRRequestUtility::requestHotDataArr(); },
         "requestHotDataArr failed (HTTP status, HTTP 500)"},
        {"no answer in time",
         true,
         S::Mobile,
         "/mobile_app/event/get_hot_ad.php",
         {StubAnswer::late(kStubTimeoutLimit + 1)},
         [] { GRRequestUtility::requestHotAdDataArr(); },
         "requestHotAdDataArr failed (HTTP status)"},
        {"refused code",
         true,
         S::Mobile,
         "/mobile_app/event/get_find_index.php",
         {StubAnswer::code("500")},
         [] { GRRequestUtility::requestFoundObject(); },
         "requestFoundObject failed (refused answer, HTTP 200)"},
        {"no network",
         true,
         S::None,
         "",
         {},
         permission,
         "requestChatPermissionWithObject: failed (no network)"},
        {"signed out",
         false,
         S::Mobile,
         "",
         {},
         [] { GRRequestUtility::requestSetFollowWithUserId("2002"); },
         "requestSetFollowWithUserId: failed (no session)"},
        {"nobody to show",
         false,
         S::Mobile,
         "",
         {},
         [] { GRRequestUtility::requestModelCardInfoWithUserId(std::nullopt); },
         "requestModelCardInfoWithUserId: failed (no parameters)"},
        {"renewed, not repeated",
         true,
         S::Mobile,
         "/mobile_app/user/edit_user_post.php",
         {StubAnswer::code("205")},
         [] { GRRequestUtility::postModelCardEditorWithDic(Json::object()); },
         "postModelCardEditorWithDic: failed (token renewed, HTTP 200)"},
        {"renewal refused",
         true,
         S::Mobile,
         "/app/token.php",
         {StubAnswer::code("216"), StubAnswer::code("216")},
         [this] {
             // The token is expired inside run, after signIn and clear have run for this case. The
             // group request is then refused, and its renewal meets the two scripted 216 answers.
             stub_->expireToken();
             GRRequestUtility::getGroupDataObject();
         },
         "getGroupDataObject failed (renewal failed, HTTP 200)"},
        {"sign-in, HTTP 500",
         false,
         S::Mobile,
         "/app/login.php",
         {StubAnswer::http(500)},
         [] { GRRequestUtility::request_login_with_user_id_password("13800000000", "pw"); },
         "request_login_with_user_id:password: failed (HTTP status, HTTP 500)"},
        {"older sign-in, refused three times",
         false,
         S::Mobile,
         "/app/login.php",
         {StubAnswer::code("200", {{"code", "0"}}), StubAnswer::code("200", {{"code", "0"}}),
          StubAnswer::code("200", {{"code", "0"}})},
         [] { GRRequestUtility().requestToLoginWithUserId_andPassword("13800000000", "pw"); },
         "request_login_with_user_id:password: failed (refused answer, HTTP 200)"},
    };
    const auto level = fnd::log::level();
    // Failure lines must be written at Warn level to be captured. The previous level is restored
    // after the loop.
    fnd::log::setLevel(fnd::log::Level::Warn);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn)
            signIn();
        else
            net_work_fun::net_fun_instance()->logout();
        stub_->clear();
        net::Reachability::setOverride(c.network);
        if (*c.path) stub_->script(c.path, c.answers);
        ::testing::internal::CaptureStderr();
        c.run();
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (c.logged.empty()) {
            // An accepted call must log no failure line at all.
            EXPECT_EQ(log.find(" failed ("), std::string::npos) << log;
            continue;
        }
        const auto at = log.find(c.logged);
        ASSERT_NE(at, std::string::npos) << log;
        // A second " failed (" after the matched line means the same failure was logged twice.
        EXPECT_EQ(log.find(" failed (", at + c.logged.size()), std::string::npos)
            << "logged twice: " << log;
    }
    fnd::log::setLevel(level);
}

}  // namespace
}  // namespace zorvan::testing
