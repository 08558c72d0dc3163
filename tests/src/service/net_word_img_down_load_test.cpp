/*
 * Covers two parts of net_word_img_down_load. The first is the envelope builders, which return
 * JSON text whose "param" object is built from their arguments, the location in user defaults and
 * the signed-in user. The second is the access-token life cycle, kept through access_token_store
 * in the keychain. The token tests cover when a stored token is reused or renewed, what a renewal
 * sends and where it stores the result, how a "216" refusal differs from other failures, and how
 * concurrent callers and callers holding an old token share a single renewal. Each case is checked
 * through the stub's recorded calls and renewal counts.
 */
#include "service/net_word_img_down_load.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/keychain.h"
#include "fnd/notification_center.h"
#include "fnd/user_defaults.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

class EnvelopeBuilderTest : public ServiceTest {
  protected:
    // Returns the envelope's "param", or null when there is no envelope. Text that fails to parse
    // becomes an empty Json, whose "param" also reads as null.
    static Json paramOf(const std::optional<std::string>& envelope) {
        if (!envelope) return nullptr;
        return fnd::json::parse(*envelope).value_or(Json())["param"];
    }
};

// location_id appears only once the location key is in the defaults, and user_id only after login.
// With neither, param is an empty object.
TEST_F(EnvelopeBuilderTest, CoverDataCarriesLocationAndUserWhenKnown) {
    auto& defaults = fnd::UserDefaults::standard();
    EXPECT_EQ(paramOf(net_word_img_down_load::get_post_cover_data()), Json::object());
    defaults.set(net_word_img_down_load::kLocationKey, "101029001");
    EXPECT_EQ(paramOf(net_word_img_down_load::get_post_cover_data()),
              (Json{{"location_id", "101029001"}}));
    net_work_fun::net_fun_instance()->login_with_id("1001");
    EXPECT_EQ(paramOf(net_word_img_down_load::get_post_cover_data()),
              (Json{{"location_id", "101029001"}, {"user_id", "1001"}}));
}

// The limit is the page times 10, then ",10": page 3 gives "30,10" and page 0 gives "0,10". The
// share-back builder gives nothing without a user id, leaves out other missing fields, and sends
// missing callback data as "". The query builder adds the stored location and leaves out the
// missing keyword.
TEST_F(EnvelopeBuilderTest, ParametersOfTheOtherBuilders) {
    fnd::UserDefaults::standard().set(net_word_img_down_load::kLocationKey, "101010100");
    EXPECT_EQ(paramOf(net_word_img_down_load::get_pj_post_data_by_id_page("9", 3)),
              (Json{{"v_id", "9"}, {"limit", "30,10"}}));
    EXPECT_EQ(paramOf(net_word_img_down_load::get_pj_post_data_by_id_page("9", 0))["limit"],
              "0,10");
    EXPECT_EQ(
        paramOf(
            net_word_img_down_load::
                get_share_back_post_data_by_id_src_id_dmid_share_link_share_type_share_back_data(
                    "5", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)),
        (Json{{"user_id", "5"}, {"share_callback_data", ""}}));
    EXPECT_FALSE(
        net_word_img_down_load::
            get_share_back_post_data_by_id_src_id_dmid_share_link_share_type_share_back_data(
                std::nullopt, "s", "d", "l", "t", "b"));
    EXPECT_EQ(paramOf(net_word_img_down_load::
                          get_post_qiv_list_data_by_id_time_money_start_start_cnt_keyword_query(
                              "5", "t", "m", "s", "0,20", std::nullopt)),
              (Json{{"location_id", "101010100"},
                    {"user_id", "5"},
                    {"time_querys", "t"},
                    {"price_querys", "m"},
                    {"start_querys", "s"},
                    {"limit", "0,20"}}));
    // Token builders need a token and a user.
    auto client = net_word_img_down_load::share_instance();
    // Before sign-in there is no token, so the token builders return nothing. After sign-in, a
    // missing user id still gives nothing.
    EXPECT_FALSE(client->get_post_data_by_id("5"));
    EXPECT_FALSE(net_word_img_down_load::get_post_refresh_data_by_id("5"));
    signIn("5", "tok");
    EXPECT_EQ(paramOf(client->get_post_data_by_id("5")),
              (Json{{"user_id", "5"}, {"access_token", "tok"}, {"type", "follow"}}));
    EXPECT_FALSE(client->get_post_data_by_id(std::nullopt));
    EXPECT_EQ(
        paramOf(client->get_black_post_data_by_id_other_id_is_on("5", "8", "on")),
        (Json{{"user_id", "5"}, {"access_token", "tok"}, {"blacklist_id", "8"}, {"set", "on"}}));
}

class AccessTokenTest : public ServiceTest {};

// expiresIn is relative to the sign-in time. A token stays in use up to and including 86400
// seconds past its expiry: -86400 keeps token-0, while -86401 renews. No stored expiry always
// renews.
TEST_F(AccessTokenTest, StoredTokenIsUsedUntilOneDayPastItsExpiry) {
    struct Case {
        const char* name;
        std::optional<long long> expiresIn;  // nullopt: no expiry stored
        bool renews;
    };
    const std::vector<Case> cases = {
        {"fresh", 3600, false},
        {"expired an hour ago, within the grace day", -3600, false},
        {"exactly one day past", -86400, false},
        {"one day and a second past", -86401, true},
        {"no expiry stored", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        signIn("1001", "token-0", c.expiresIn.value_or(0));
        // signIn always stores an expiry, so the no-expiry case deletes it afterwards.
        if (!c.expiresIn) access_token_store::remove(access_token_store::kExpiryKey);
        auto renewalsBefore = stub_->renewals();
        auto token = net_word_img_down_load::get_token();
        ASSERT_TRUE(token);
        EXPECT_EQ(stub_->renewals() - renewalsBefore, c.renews ? 1u : 0u);
        // A renewed token must be the stub's current one, and the store must hold whatever was
        // returned.
        EXPECT_EQ(*token, c.renews ? stub_->token() : "token-0");
        EXPECT_EQ(access_token_store::token(), token);
        EXPECT_TRUE(stub_->envelopeErrors().empty());
    }
}

// -90000 is beyond the grace day. The renewal goes to the "account" role with the user id, the old
// token, the app name and the refresh token. The new token, refresh token and expiry are stored in
// the keychain and nowhere in the defaults.
TEST_F(AccessTokenTest, RenewalStoresAllThreeInTheKeychainOnly) {
    signIn("1001", "token-0", -90000);
    auto token = net_word_img_down_load::refresh_token();
    ASSERT_TRUE(token);
    EXPECT_EQ(*token, "token-1");
    auto call = stub_->calls("/app/token.php").at(0);
    EXPECT_EQ(call.role, "account");
    EXPECT_EQ(call.param, (Json{{"user_id", "1001"},
                                {"access_token", "token-0"},
                                {"app_name", "drosk_kitrel_iphone"},
                                {"refresh_token", "refresh-0"}}));
    EXPECT_EQ(access_token_store::token(), "token-1");
    EXPECT_EQ(access_token_store::refresh_token(), "refresh-1");
    EXPECT_EQ(access_token_store::expiry(), 1700000000 + 7200);

    // Nothing of it is in the defaults file.
    auto& defaults = fnd::UserDefaults::standard();
    // Flushes the defaults so the file read below shows everything they hold.
    defaults.synchronize();
    auto file = fnd::file::read(defaults.path()).value_or("");
    EXPECT_EQ(file.find("token-1"), std::string::npos);
    EXPECT_FALSE(defaults.has(access_token_store::kTokenKey));

    // Sign-out removes all three.
    net_word_img_down_load::remove_token();
    for (const char* key : {access_token_store::kTokenKey, access_token_store::kRefreshTokenKey,
                            access_token_store::kExpiryKey})
        EXPECT_FALSE(fnd::Keychain::get(access_token_store::kService, key)) << key;
}

// "216" is a refusal. It is not retried, it posts the notice once, and the stored token stays.
TEST_F(AccessTokenTest, RefusedRenewalPostsTheNoticeOnceAndStops) {
    signIn();
    auto refused = count(net_word_img_down_load::kTokenRefusedNotification);
    stub_->script("/app/token.php", {StubAnswer::code("216")});
    EXPECT_FALSE(net_word_img_down_load::refresh_token());
    EXPECT_EQ(stub_->count("/app/token.php"), 1u);
    EXPECT_EQ(refused->count, 1);
    EXPECT_EQ(access_token_store::token(), "token-0");  // kept until sign-out
}

// The observer runs on the renewing thread and asks for the token again. It must get the refusal
// (nullopt) rather than wait on its own renewal or start a second request.
TEST_F(AccessTokenTest, AnObserverOfTheRefusalMayAskForTheTokenOnTheRenewingThread) {
    signIn("1001", "token-0", -90000);  // stale: asking for it renews
    stub_->script("/app/token.php", {StubAnswer::code("216")});
    // Shared with the renewing thread, which a regression leaves blocked for good.
    struct State {
        std::atomic<bool> done{false};
        std::atomic<int> notices{0};
        // The "unset" starting values make EXPECT_FALSE fail if a result is never assigned.
        std::optional<std::string> result = "unset";
        std::optional<std::string> askedInHandler = "unset";
    };
    // The state is shared through a shared_ptr so that a thread left blocked never touches freed
    // test memory.
    auto state = std::make_shared<State>();
    auto observer = std::make_shared<fnd::Object>();
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, net_word_img_down_load::kTokenRefusedNotification,
        [state](const fnd::Notification&) {
            ++state->notices;
            state->askedInHandler = net_word_img_down_load::get_token();
        });
    std::thread renewing([state] {
        state->result = net_word_img_down_load::get_token();
        state->done = true;
    });
    if (!fnd::RunLoop::main().runUntil([&] { return state->done.load(); }, 10)) {
        ADD_FAILURE() << "the renewing thread is waiting for its own renewal";
        // That thread can never be joined and keeps a renewal marked running for whatever
        // else this process would run: end it here, with the failure.
        std::fflush(stdout);
        // _Exit skips destructors, including the joinable std::thread's, which would otherwise
        // terminate the process. fflush writes the failure report out first.
        std::_Exit(1);
    }
    renewing.join();
    EXPECT_FALSE(state->result);
    EXPECT_EQ(state->notices, 1);
    EXPECT_FALSE(state->askedInHandler);  // the refusal, not a second request
    EXPECT_EQ(stub_->count("/app/token.php"), 1u);

    // Nothing is left marked running: the next caller renews.
    EXPECT_EQ(net_word_img_down_load::get_token(), "token-1");
    // A second request proves the earlier refusal cleared the running mark.
    EXPECT_EQ(stub_->count("/app/token.php"), 2u);
}

// Failures other than "216" are tried twice, keep token-0 and post no notice. These include code
// "500", HTTP 500, "200" without a usable token, and text that is not JSON followed by 404.
TEST_F(AccessTokenTest, FailedRenewalsTryTwiceAndPostNothing) {
    signIn();
    auto refused = count(net_word_img_down_load::kTokenRefusedNotification);
    const std::vector<std::pair<const char*, std::vector<StubAnswer>>> cases = {
        {"code 500 twice", {StubAnswer::code("500"), StubAnswer::code("500")}},
        {"HTTP 500 twice", {StubAnswer::http(500), StubAnswer::http(500)}},
        {"200 without data, then null token",
         {StubAnswer::code("200"), StubAnswer::code("200", {{"access_token", nullptr}})}},
        {"not JSON, then not found", {StubAnswer::raw("<html>"), StubAnswer::http(404)}},
    };
    for (const auto& [name, answers] : cases) {
        SCOPED_TRACE(name);
        // Clearing per case makes the count of 2 belong to that case alone.
        stub_->clear();
        stub_->script("/app/token.php", answers);
        EXPECT_FALSE(net_word_img_down_load::refresh_token());
        EXPECT_EQ(stub_->count("/app/token.php"), 2u);
        EXPECT_EQ(access_token_store::token(), "token-0");
    }
    EXPECT_EQ(refused->count, 0);
}

// With no user nothing is requested, and a user without a token is still not enough to start a
// renewal.
TEST_F(AccessTokenTest, NoRequestWithoutUserOrToken) {
    EXPECT_FALSE(net_word_img_down_load::get_token());
    net_work_fun::net_fun_instance()->login_with_id("1001");
    EXPECT_FALSE(net_word_img_down_load::refresh_token());
    EXPECT_EQ(stub_->count("/app/token.php"), 0u);
}

// A missing refresh token does not stop the renewal; the key is just omitted from the request.
TEST_F(AccessTokenTest, RenewalWithoutRefreshTokenStillGoesOut) {
    signIn();
    access_token_store::remove(access_token_store::kRefreshTokenKey);
    EXPECT_TRUE(net_word_img_down_load::refresh_token());
    auto call = stub_->calls("/app/token.php").at(0);
    EXPECT_FALSE(call.has("refresh_token"));
}

// hold keeps the first renewal pending. renewal_waiters() == 1 confirms that b joined it instead
// of sending its own request, so a single request yields token-1 for both. first and second are
// read only after both joins.
TEST_F(AccessTokenTest, ConcurrentCallersShareOneRenewal) {
    signIn("1001", "token-0", -90000);  // stale for both callers
    stub_->hold("/app/token.php");
    std::optional<std::string> first, second;
    std::thread a([&] { first = net_word_img_down_load::get_token(); });
    ASSERT_TRUE(
        fnd::RunLoop::main().runUntil([&] { return stub_->waiting("/app/token.php") == 1; }, 10));
    std::thread b([&] { second = net_word_img_down_load::get_token(); });
    ASSERT_TRUE(fnd::RunLoop::main().runUntil(
        [&] { return net_word_img_down_load::renewal_waiters() == 1; }, 10));
    stub_->release("/app/token.php");
    a.join();
    b.join();
    EXPECT_EQ(stub_->count("/app/token.php"), 1u);
    EXPECT_EQ(first, "token-1");
    EXPECT_EQ(second, "token-1");
}

// refresh_token_after returns the stored token without a request when it already differs from the
// given one. Only when the given token is the current one does it renew: token-1 leads to token-2.
TEST_F(AccessTokenTest, CallerRefusedWithAnOldTokenTakesTheRenewedOne) {
    signIn();
    EXPECT_EQ(net_word_img_down_load::refresh_token(), "token-1");
    // Another request that went out with token-0 comes back with "205" afterwards.
    EXPECT_EQ(net_word_img_down_load::refresh_token_after("token-0"), "token-1");
    EXPECT_EQ(stub_->count("/app/token.php"), 1u);
    EXPECT_EQ(net_word_img_down_load::refresh_token_after("token-1"), "token-2");
}

}  // namespace
}  // namespace zorvan::testing
