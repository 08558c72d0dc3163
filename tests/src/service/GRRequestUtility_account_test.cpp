/*
 * Tests the account calls of GRRequestUtility against a stub service. Sign-in stores the client id
 * and tokens when the answer holds code 1, a non-empty user id and a token. In every refused case
 * it returns res false with a message and stores nothing. The code, verification, registration and
 * reset calls map answers or HTTP errors to strings or JSON. The sign-in report is sent in the
 * background only when signed in, and only after an expired token is renewed. Head pictures are
 * fetched only for the numeric ids tried, written under the user id, and kept only above 100
 * bytes. An older instance interface retries up to three times.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "fnd/user_defaults.h"
#include "service/GRRequestUtility.h"
#include "service/GRUserObject.h"
#include "service_test_fixture.h"

namespace zorvan::testing {
namespace {

using Json = nlohmann::json;

// Sign-in path, shared by these tests and by the retry test further down.
constexpr const char* kLogin = "/app/login.php";

class AccountCallsTest : public ServiceTest {};

TEST_F(AccountCallsTest, SignInStoresTheSessionAndTheTokens) {
    // The user id arrives as a number yet is stored as the client id string "1001"; the expiry is
    // also given as a number.
    stub_->answer(kLogin, StubAnswer::code("200", {{"code", "1"},
                                                   {"user_id", 1001},
                                                   {"app_access_token", "tok-a"},
                                                   {"app_expire_time", 1700003600},
                                                   {"refresh_token", "ref-a"}}));
    auto result = GRRequestUtility::request_login_with_user_id_password("13800000000", "pw");
    EXPECT_EQ(result, (Json{{"res", true}, {"msg", ""}}));
    EXPECT_EQ(net_work_fun::net_fun_instance()->_send_client_id(), "1001");
    EXPECT_EQ(access_token_store::token(), "tok-a");
    EXPECT_EQ(access_token_store::refresh_token(), "ref-a");
    EXPECT_EQ(access_token_store::expiry(), 1700003600);
    // The tokens are read back from access_token_store, and nothing is expected under this
    // user-defaults key.
    EXPECT_FALSE(fnd::UserDefaults::standard().has("kitrel_client_token"));
    auto call = stub_->calls(kLogin).at(0);
    // The call goes through the account role over TLS and carries only the phone and password.
    EXPECT_EQ(call.role, "account");
    EXPECT_TRUE(call.request.tls);
    EXPECT_EQ(call.param, (Json{{"phone", "13800000000"}, {"pwd", "pw"}}));
}

TEST_F(AccountCallsTest, RefusedSignInsChangeNothing) {
    // good is the base answer; `without` copies it and drops one key to build a malformed case.
    const Json good = {{"code", "1"}, {"user_id", "1001"}, {"app_access_token", "tok-a"}};
    auto without = [&](const char* key) {
        Json data = good;
        data.erase(key);
        return data;
    };
    struct Case {
        const char* name;
        StubAnswer answer;
        std::string message;
    };
    // A refusal that carries a msg echoes that msg. Every other malformed or non-JSON answer gives
    // one fixed failure text, and the HTTP 500 gives a different fixed text.
    const std::vector<Case> cases = {
        {"refused with a message", StubAnswer::code("200", {{"code", "0"}, {"msg", "密码错误"}}),
         "密码错误"},
        {"refused without a message", StubAnswer::code("200", {{"code", 0}}), "登录失败"},
        {"code 1 without a user id", StubAnswer::code("200", without("user_id")), "登录失败"},
        {"code 1 with a null token",
         StubAnswer::code("200",
                          {{"code", "1"}, {"user_id", "1001"}, {"app_access_token", nullptr}}),
         "登录失败"},
        {"code 1 with an empty user id",
         StubAnswer::code("200", {{"code", "1"}, {"user_id", ""}, {"app_access_token", "t"}}),
         "登录失败"},
        {"top-level code only", StubAnswer::code("1"), "登录失败"},
        {"data of the wrong type", StubAnswer::code("200", Json::array({good})), "登录失败"},
        {"not JSON", StubAnswer::raw("<html>"), "登录失败"},
        {"server error", StubAnswer::raw(good.dump(), 500), "网络异常"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the stub's queue for the path with just this case's answer.
        stub_->script(kLogin, {c.answer});
        auto result = GRRequestUtility::request_login_with_user_id_password("138", "pw");
        EXPECT_EQ(result, (Json{{"res", false}, {"msg", c.message}}));
        // After each refusal, neither a client id nor a token may be set.
        EXPECT_FALSE(net_work_fun::net_fun_instance()->_send_client_id());
        EXPECT_FALSE(access_token_store::token());
    }
}

TEST_F(AccountCallsTest, CodeCalls) {
    const char* sms = "/mobile_app/event/sent_verify_code.php";
    const char* verify = "/mobile_app/event/verify_phone_code.php";
    const char* reg = "/app/reg.php";
    const char* reset = "/app/reset.php";
    // Two answers are queued. The first call sees code 1 (a number) and returns the string "1";
    // the second sees HTTP 500 and returns "0".
    stub_->script(sms, {StubAnswer::code("200", {{"code", 1}}), StubAnswer::http(500)});
    EXPECT_EQ(GRRequestUtility::request_verification_codeWithVid_andWhichCode("138", "0"), "1");
    EXPECT_EQ(GRRequestUtility::request_verification_codeWithVid_andWhichCode("138", "1"), "0");
    // The second argument is sent as the reset parameter.
    EXPECT_EQ(stub_->calls(sms).at(0).param, (Json{{"phone", "138"}, {"reset", "0"}}));

    // A full answer is returned as it came. An answer without data becomes code "0" with a generic
    // error text, and HTTP 502 becomes code "0" with the network text.
    stub_->script(verify, {StubAnswer::code("200", {{"code", "1"}, {"msg", "ok"}}),
                           StubAnswer::code("200"), StubAnswer::http(502)});
    EXPECT_EQ(GRRequestUtility::request_verification_codeWithVid_verify_code("138", "5678"),
              (Json{{"code", "1"}, {"msg", "ok"}}));
    EXPECT_EQ(GRRequestUtility::request_verification_codeWithVid_verify_code("138", "5678"),
              (Json{{"code", "0"}, {"msg", "其他错误"}}));
    EXPECT_EQ(GRRequestUtility::request_verification_codeWithVid_verify_code("138", "5678"),
              (Json{{"code", "0"}, {"msg", "网络异常"}}));

    stub_->script(reg, {StubAnswer::code("200", {{"code", "1"}})});
    EXPECT_EQ(GRRequestUtility::request_verificationWithVId_password_andVerifyCode_role(
                  "138", "pw", "5678", "model"),
              "1");
    // Registration adds the app_name to the phone, password, code and role.
    EXPECT_EQ(stub_->calls(reg).at(0).param, (Json{{"phone", "138"},
                                                   {"pwd", "pw"},
                                                   {"verify_code", "5678"},
                                                   {"role", "model"},
                                                   {"app_name", "drosk_kitrel_iphone"}}));
    EXPECT_FALSE(net_work_fun::net_fun_instance()->_send_client_id());  // registration only

    // Reset returns "0" on HTTP 500 but has still sent the app_name.
    stub_->script(reset, {StubAnswer::http(500)});
    EXPECT_EQ(GRRequestUtility::request_reset_passWordWithVid_password_andVerificationCode(
                  "138", "pw", "5678"),
              "0");
    EXPECT_EQ(stub_->calls(reset).at(0).text("app_name"), "drosk_kitrel_iphone");
    // None of the calls above left an envelope error at the stub.
    EXPECT_TRUE(stub_->envelopeErrors().empty());
}

TEST_F(AccountCallsTest, SignInReport) {
    const char* path = "/mobile_app/user/mobile_ac.php";
    // reportLogin returns false whether or not it sends, because sending happens in the
    // background; the test waits for background idle before checking that nothing went out.
    EXPECT_FALSE(GRRequestUtility::reportLogin());  // signed out: nothing sent
    ASSERT_TRUE(fnd::dispatch::waitForBackgroundIdle(10));
    EXPECT_EQ(stub_->count(path), 0u);
    signIn();
    EXPECT_FALSE(GRRequestUtility::reportLogin());
    // The report reaches the stub only later, so the main run loop is pumped until it arrives.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->count(path) == 1; }, 10));
    auto call = stub_->calls(path).at(0);
    EXPECT_EQ(call.text("user_id"), "1001");
    // signIn() with its defaults gives user 1001 and token-0. The machine code is sent empty, and
    // is_developer and os are fixed values.
    EXPECT_EQ(call.text("access_token"), "token-0");
    EXPECT_EQ(call.text("machinecode"), "");
    EXPECT_EQ(call.text("is_developer"), "ent_pro");
    EXPECT_EQ(call.text("os"), "ios");
    EXPECT_FALSE(call.text("model").empty());
    EXPECT_EQ(call.envelopeError, "");
}

TEST_F(AccountCallsTest, SignInReportReturnsBeforeAnExpiredTokenIsRenewed) {
    const char* path = "/mobile_app/user/mobile_ac.php";
    const char* renewal = "/app/token.php";
    // The third argument puts the expiry two days in the past.
    signIn("1001", "token-0", -2 * 86400);  // long past its grace
    // Holding the renewal keeps it pending, so the test can show that reportLogin returned before
    // the renewal finished.
    stub_->hold(renewal);
    EXPECT_FALSE(GRRequestUtility::reportLogin());
    // Back on the caller while the renewal is still waiting for the service.
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->waiting(renewal) == 1; }, 10));
    // While the renewal is held, the report is not sent.
    EXPECT_EQ(stub_->count(path), 0u);
    stub_->release(renewal);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return stub_->count(path) == 1; }, 10));
    // The report carries the token the stub issued on renewal, not token-0.
    EXPECT_EQ(stub_->calls(path).at(0).text("access_token"), stub_->token());
    EXPECT_NE(stub_->token(), "token-0");
}

class HeadPictureTest : public ServiceTest {
  protected:
    // Builds a user whose head picture URL is the stub's api base plus the given path.
    std::shared_ptr<GRUserObject> user(const std::string& id, const std::string& picture) {
        auto u = fnd::make<GRUserObject>();
        u->setUserId(id);
        u->setUserHeadImageName(stub_->base("api") + picture);
        return u;
    }
    // Counts the requests the server saw for exactly this path.
    std::size_t fetches(const std::string& picture) {
        std::size_t n = 0;
        for (const auto& r : stub_->server().requests())
            n += r.path == picture;
        return n;
    }
};

TEST_F(HeadPictureTest, MissingPicturesAreFetchedAndWrittenUnderTheUserId) {
    auto& server = stub_->server();
    // Bodies of 101 and 100 bytes straddle the size cut-off; the 404 body is 500 bytes, so only
    // its status can keep it out.
    server.route("GET", "/p/101.jpg", Reply::text(std::string(101, 'x')));
    server.route("GET", "/p/100.jpg", Reply::text(std::string(100, 'x')));
    server.route("GET", "/p/missing.jpg", Reply::text(std::string(500, 'x'), 404));
    // A 3-byte file already sits under 3003; its case expects the file to keep that size and no
    // fetch to happen.
    fnd::file::writeAtomic(fnd::Sandbox::documentsPath("3003"), "old");

    struct Case {
        const char* name;
        std::string id, picture;
        std::optional<std::size_t> written;  // size of the file afterwards
        std::size_t fetched;
    };
    const std::vector<Case> cases = {
        {"101 bytes are kept", "1001", "/p/101.jpg", 101, 1},
        {"100 bytes are not", "2002", "/p/100.jpg", std::nullopt, 1},
        {"an error page is not a picture", "2003", "/p/missing.jpg", std::nullopt, 1},
        {"an existing file is kept", "3003", "/p/101.jpg", 3, 0},
        {"an id that climbs out", "../1001", "/p/101.jpg", std::nullopt, 0},
        {"an id with letters", "12a", "/p/101.jpg", std::nullopt, 0},
        {"an empty id", "", "/p/101.jpg", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so fetches() counts only this case's requests.
        server.clearRequests();
        // The call reports true in every case, refused ids included.
        EXPECT_TRUE(GRRequestUtility::downloadHeadImageWithNewFriendsArr({user(c.id, c.picture)}));
        EXPECT_EQ(fetches(c.picture), c.fetched);
        auto path = fnd::Sandbox::documentsPath(c.id);
        if (c.written) {
            EXPECT_EQ(fnd::file::size(path), *c.written);
        } else if (!c.id.empty()) {
            // For unwritten cases there must be no regular file at the path; the empty id is
            // skipped.
            EXPECT_FALSE(fnd::file::exists(path) && !fnd::file::isDirectory(path));
        }
    }
    // The ../1001 case must not have written anything one level above the documents directory.
    EXPECT_FALSE(fnd::file::exists(fnd::Sandbox::documents() + "/../1001"));
}

}  // namespace
}  // namespace zorvan::testing

namespace zorvan::testing {
namespace {

// The instance sign-in makes three calls: HTTP 500, then code 1 without a user id, then a good
// answer, which succeeds. The expiry string "1700003600" is stored as a number, and no refresh
// token is kept.
TEST_F(AccountCallsTest, OlderTwinsTryThreeTimes) {
    auto utility = fnd::make<GRRequestUtility>();
    const Json good = {{"code", "1"},
                       {"user_id", "1001"},
                       {"app_access_token", "tok-b"},
                       {"app_expire_time", "1700003600"},
                       {"refresh_token", "ref-b"}};
    stub_->script(kLogin, {StubAnswer::http(500), StubAnswer::code("200", {{"code", "1"}}),
                           StubAnswer::code("200", good)});
    EXPECT_TRUE(utility->requestToLoginWithUserId_andPassword("138", "pw"));
    EXPECT_EQ(stub_->count(kLogin), 3u);
    EXPECT_EQ(net_work_fun::net_fun_instance()->_send_client_id(), "1001");
    EXPECT_EQ(access_token_store::token(), "tok-b");
    EXPECT_EQ(access_token_store::expiry(), 1700003600);
    EXPECT_FALSE(access_token_store::refresh_token());  // the older sign-in keeps none

    const char* sms = "/mobile_app/event/sent_verify_code.php";
    // Three 500s return "0" after three tries. Then a 500 followed by code "2" returns "2" after
    // two tries, bringing the stub's count to 5.
    stub_->script(sms, {StubAnswer::http(500), StubAnswer::http(500), StubAnswer::http(500)});
    EXPECT_EQ(utility->requestForVerificationCodeWithVid_andWhichCode("138", "0"), "0");
    EXPECT_EQ(stub_->count(sms), 3u);
    stub_->script(sms, {StubAnswer::http(500), StubAnswer::code("200", {{"code", "2"}})});
    EXPECT_EQ(utility->requestForVerificationCodeWithVid_andWhichCode("138", "0"), "2");
    EXPECT_EQ(stub_->count(sms), 5u);
}

}  // namespace
}  // namespace zorvan::testing
