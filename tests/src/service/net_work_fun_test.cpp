/*
 * Tests the session singleton returned by net_work_fun: signing in and out, the signed-in user id
 * kept in a plist in the documents folder, and how that archive survives a restart, corruption and
 * two writers at once. It also covers registering the push token once per user, with a flag per
 * user kept in user defaults, and keeping token keys in the keychain rather than in defaults. It
 * also covers the sign-out request to the service across network states, failures and token
 * renewal. The ServiceTest fixture provides stub_, which scripts answers per path and records each
 * call with its role, parameters and request.
 */
#include "service/net_work_fun.h"

#include <gtest/gtest.h>

#include <barrier>
#include <thread>
#include <vector>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/keychain.h"
#include "fnd/plist.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "kit/general_fun.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

constexpr const char* kRegistration = "/mydrosk/mtmpfile/API/nfc/nfc_v2.php";
constexpr const char* kLogout = "/mobile_app/user/logout.php";

// session() asks for the shared instance on every call, so after release_instance the next call
// builds a fresh one that must read its state back from archive().
class SessionTest : public ServiceTest {
  protected:
    std::shared_ptr<net_work_fun> session() { return net_work_fun::net_fun_instance(); }
    static std::string archive() { return fnd::Sandbox::documentsPath("obj_id_key.plist"); }
};

// login_with_id is true only when the signed-in id changes: repeating "1001" or passing nullopt
// gives false. _pre_client_id keeps the last id even after logout.
TEST_F(SessionTest, SignInAndOut) {
    auto s = session();
    EXPECT_FALSE(s->_send_client_id());
    EXPECT_TRUE(s->login_with_id("1001"));
    EXPECT_FALSE(s->login_with_id("1001"));
    EXPECT_FALSE(s->login_with_id(std::nullopt));
    EXPECT_TRUE(s->login_with_id("1002"));
    EXPECT_EQ(s->_send_client_id(), "1002");
    EXPECT_EQ(s->_pre_client_id(), "1002");
    EXPECT_EQ(fnd::plist::unarchive(archive()).value_or(Json())["kitrel_client_id_key"], "1002");

    // A new run finds the archived user.
    net_work_fun::release_instance();
    // The new instance has no state in memory, so "1002" can only come from the archive on disk.
    EXPECT_EQ(session()->_send_client_id(), "1002");

    // A client name is set first so the test can check that logout removes it together with the
    // archive.
    fnd::UserDefaults::standard().set("kitrel_client_name_key", "小蓝");
    session()->logout();
    EXPECT_FALSE(session()->_send_client_id());
    EXPECT_EQ(session()->_pre_client_id(), "1002");
    EXPECT_FALSE(fnd::file::exists(archive()));
    EXPECT_FALSE(fnd::UserDefaults::standard().has("kitrel_client_name_key"));
}

// Text that is not a property list reads as signed out, with no id and no client key, instead of
// failing.
TEST_F(SessionTest, CorruptArchiveReadsAsSignedOut) {
    fnd::file::writeAtomic(archive(), "not a property list");
    EXPECT_FALSE(session()->_send_client_id());
    EXPECT_FALSE(session()->get_client_key());
}

// set_object_key and login_with_id write the same archive, so the sign-in must merge into what is
// stored rather than replace it.
TEST_F(SessionTest, ArchiveKeepsOtherKeys) {
    session()->set_object_key("13800000000", "kitrel_phont_num_key");
    session()->login_with_id("1001");
    auto stored = fnd::plist::unarchive(archive()).value_or(Json());
    EXPECT_EQ(stored["kitrel_phont_num_key"], "13800000000");
    EXPECT_EQ(stored["kitrel_client_id_key"], "1001");
}

TEST_F(SessionTest, ASignInAndThePhoneNumberWrittenTogetherBothSurvive) {
    // The two writers start each round together; after it both keys must hold that round's
    // values, whichever rewrote the file last.
    constexpr int kRounds = 60;
    auto s = session();
    // The first arrive_and_wait starts both writers together. The second makes sure both have
    // finished before the main thread reads the file. In round 3, for example, the file must hold
    // "u3" and "13800003".
    std::barrier round(2);
    std::thread signingIn([&] {
        for (int i = 0; i < kRounds; ++i) {
            round.arrive_and_wait();
            s->login_with_id("u" + std::to_string(i));
            round.arrive_and_wait();
        }
    });
    // Losses are collected instead of asserted, so every round runs and the final comparison lists
    // each lost value.
    std::vector<std::string> lost;
    for (int i = 0; i < kRounds; ++i) {
        round.arrive_and_wait();
        general_fun::archivePhoneNumber("1380000" + std::to_string(i));
        round.arrive_and_wait();
        Json stored = fnd::plist::unarchive(archive()).value_or(Json::object());
        if (fnd::json::text(stored, "kitrel_client_id_key") != "u" + std::to_string(i))
            lost.push_back("user id of round " + std::to_string(i));
        if (fnd::json::text(stored, "kitrel_phont_num_key") != "1380000" + std::to_string(i))
            lost.push_back("phone number of round " + std::to_string(i));
    }
    signingIn.join();
    EXPECT_EQ(lost, std::vector<std::string>{});
}

TEST_F(SessionTest, PushTokenIsRegisteredOncePerUser) {
    auto& defaults = fnd::UserDefaults::standard();
    // No push token: nothing is sent or stored.
    session()->login_with_id("1001");
    // Registration runs in the background, so each check waits up to 10 seconds for background
    // work to finish before counting stub calls.
    fnd::dispatch::waitForBackgroundIdle(10);
    EXPECT_EQ(stub_->count(kRegistration), 0u);
    EXPECT_FALSE(defaults.has("1001"));

    defaults.set("kitrel_token_key", "a1b2c3");
    stub_->answer(kRegistration, StubAnswer::raw("anything"));
    session()->login_with_id("1002");
    fnd::dispatch::waitForBackgroundIdle(10);
    auto calls = stub_->calls(kRegistration);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].role, "device_token");
    // The request must use TLS and the "device_token" role. Its payload is JSON in the "data" form
    // field.
    EXPECT_TRUE(calls[0].request.tls);
    auto data = fnd::json::parse(calls[0].request.formValue("data").value_or(""));
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, (Json{{"func_name", "record_device_token"},
                           {"user_id", "1002"},
                           {"device_token", "a1b2c3"}}));
    // A successful registration stores a true boolean under the user id, which stops a repeat
    // registration for that user.
    EXPECT_TRUE(defaults.boolean("1002"));

    // Registered: the next sign-in of that user sends nothing.
    session()->logout();
    session()->login_with_id("1002");
    fnd::dispatch::waitForBackgroundIdle(10);
    EXPECT_EQ(stub_->count(kRegistration), 1u);

    // A failed registration stores nothing and is tried again at the next sign-in.
    stub_->answer(kRegistration, StubAnswer::http(500));
    session()->login_with_id("1003");
    fnd::dispatch::waitForBackgroundIdle(10);
    EXPECT_FALSE(defaults.has("1003"));

    // The other registration call of the interface registers nothing.
    stub_->answer(kRegistration, StubAnswer::raw("anything"));
    // This call returns 0 and does reach the server, as the count of 2 shows, but it sets no
    // per-user flag.
    EXPECT_EQ(session()->request_token_with_sendid_with_token("1003", "a1b2c3"), 0);
    fnd::dispatch::waitForBackgroundIdle(10);
    EXPECT_EQ(stub_->count(kRegistration), 2u);
    EXPECT_FALSE(defaults.has("1003"));
}

// syn_set_stand_obj_key sends the token and its expiry date to the keychain through
// access_token_store, yet get_obj_from_set_key still reads them back. After removal the token is
// gone and the read gives JSON null.
TEST_F(SessionTest, TokenKeysOfTheDefaultsWrappersLiveInTheKeychain) {
    auto s = session();
    s->syn_set_stand_obj_key("secret-token", "kitrel_client_token");
    s->syn_set_stand_obj_key(1700003600, "kitrel_client_token_date");
    s->syn_set_stand_obj_key("loc", "NET_WORK_LOCATION_ID_KEY");
    EXPECT_FALSE(fnd::UserDefaults::standard().has("kitrel_client_token"));
    EXPECT_EQ(fnd::Keychain::get(access_token_store::kService, "kitrel_client_token"),
              "secret-token");
    EXPECT_EQ(s->get_obj_from_set_key("kitrel_client_token"), "secret-token");
    EXPECT_EQ(access_token_store::expiry(), 1700003600);
    EXPECT_EQ(s->get_obj_from_set_key("NET_WORK_LOCATION_ID_KEY"), "loc");
    s->syn_remove_stand_obj_for_key("kitrel_client_token");
    EXPECT_FALSE(access_token_store::token());
    EXPECT_TRUE(s->get_obj_from_set_key("kitrel_client_token").is_null());
}

TEST_F(SessionTest, SignOutOnTheService) {
    bool ok = false;
    std::string message = "untouched";
    // Signed out: no request.
    net_work_fun::sendQuitMessageToServerWithIsSuccess_successMessage(&ok, &message);
    EXPECT_FALSE(ok);
    EXPECT_EQ(stub_->count(kLogout), 0u);

    // signIn() signs in user 1001 with token "token-0", which the logout parameters must carry.
    signIn();
    net_work_fun::sendQuitMessageToServerWithIsSuccess_successMessage(&ok, &message);
    EXPECT_TRUE(ok);
    EXPECT_EQ(message, "已退出");
    auto call = stub_->calls(kLogout).at(0);
    EXPECT_EQ(call.param, (Json{{"user_id", "1001"}, {"access_token", "token-0"}}));
    EXPECT_EQ(call.role, "api");

    // Each case sets the network state and the ordered stub answers, then gives the expected
    // outcome, request count and role of the last request.
    struct Case {
        const char* name;
        net::NetworkState network;
        std::vector<StubAnswer> answers;
        bool ok;
        std::size_t requests;
        std::string role;
    };
    // Cases: an empty string tip and a numeric tip both leave the message alone; Wi-Fi uses the
    // "wifi_api" role; offline sends nothing; three failures stop after three tries; code "205"
    // renews the token and the second try succeeds.
    const std::vector<Case> cases = {
        {"empty tips leave the message",
         net::NetworkState::Mobile,
         {StubAnswer::code("200", {{"tips", ""}})},
         true,
         1,
         "api"},
        {"numeric code on Wi-Fi",
         net::NetworkState::WiFi,
         {StubAnswer::json({{"code", 200}, {"data", {{"tips", 5}}}})},
         true,
         1,
         "wifi_api"},
        {"offline", net::NetworkState::None, {}, false, 0, ""},
        {"three failures",
         net::NetworkState::Mobile,
         {StubAnswer::http(500), StubAnswer::code("500"), StubAnswer::raw("x")},
         false,
         3,
         "api"},
        {"expired token is renewed",
         net::NetworkState::Mobile,
         {StubAnswer::code("205"), StubAnswer::code("200", {{"tips", ""}})},
         true,
         2,
         "api"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stub_->clear();
        net::Reachability::setOverride(c.network);
        stub_->script(kLogout, c.answers);
        // ok starts as the opposite of the expected result, so a call that never writes ok fails
        // the check.
        ok = !c.ok;
        message = "untouched";
        net_work_fun::sendQuitMessageToServerWithIsSuccess_successMessage(&ok, &message);
        EXPECT_EQ(ok, c.ok);
        // In every case the message stays "untouched", because no case answers with a non-empty
        // text tip.
        EXPECT_EQ(message, "untouched");
        EXPECT_EQ(stub_->count(kLogout), c.requests);
        if (c.requests) {
            EXPECT_EQ(stub_->calls(kLogout).back().role, c.role);
        }
    }
}

}  // namespace
}  // namespace zorvan::testing
