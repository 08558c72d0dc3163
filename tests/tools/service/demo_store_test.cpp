// The demo service's store: first start, restart, reset, migrations, and the accounts and tokens
// it keeps across restarts.
#include <gtest/gtest.h>

#include <vector>

#include "demo/demo_store.h"
#include "demo/password_hash.h"
#include "demo_service_fixture.h"
#include "fnd/file.h"

namespace zorvan::testing {
namespace {

using demo::DemoStore;
using demo::StoreQuery;

// Runs a query that returns one value and gives back its first column, or -1 when there is no row.
// The lock is declared before the query, so it is held until the query has been destroyed.
std::int64_t count(DemoStore& store, const char* sql) {
    auto lock = store.db().lock();
    StoreQuery q(store.db(), sql);
    return q.next() ? q.integer(0) : -1;
}

// The demo data seeds eight people. A sign-up adds a ninth, which survives a plain restart along
// with its token. A reset restart brings the count back to eight, and both the account and the
// token stop working.
TEST_F(DemoServiceTest, SeedsOnFirstStartKeepsAccountsAcrossARestartAndForgetsThemOnReset) {
    start();
    EXPECT_EQ(service_->store().version(), DemoStore::kLatestVersion);
    EXPECT_EQ(count(service_->store(), "select count(*) from people"), 8);
    Session first = signUp("13900000001", "secret-1");
    ASSERT_FALSE(first.token.empty());

    // The restart keeps the folder and the port, so the same store file is opened again.
    restart();
    EXPECT_EQ(count(service_->store(), "select count(*) from people"), 9);
    Session again = signIn("13900000001", "secret-1");
    EXPECT_EQ(again.userId, first.userId);
    // The token handed out before the restart still opens what needs one.
    EXPECT_EQ(fnd::json::text(answer("/mobile_app/user/get_balance.php",
                                     {{"user_id", first.userId}, {"access_token", first.token}}),
                              "code"),
              "200");

    // A reset restart rebuilds the store from the demo data.
    restart(/*reset=*/true);
    EXPECT_EQ(count(service_->store(), "select count(*) from people"), 8);
    EXPECT_TRUE(signIn("13900000001", "secret-1").token.empty());
    // The old token is now refused with "205", the same code as a token that was never handed out.
    EXPECT_EQ(fnd::json::text(answer("/mobile_app/user/get_balance.php",
                                     {{"user_id", first.userId}, {"access_token", first.token}}),
                              "code"),
              "205");
}

TEST(DemoStoreTest, MigratesAnOlderStoreKeepingItsRowsAndRefusesANewerOne) {
    TempDir folder;
    const std::string data = fnd::Bundle::main().path() + "/demo";
    const std::string file = folder.file("demo.sqlite");
    std::string error;
    {
        // The last argument opens the store at version 1 instead of the latest version, so the
        // migration is exercised on reopen.
        auto old = DemoStore::open(file, data, error, 1);
        ASSERT_TRUE(old) << error;
        EXPECT_EQ(old->version(), 1);
        auto lock = old->db().lock();
        EXPECT_TRUE(StoreQuery(old->db(),
                               "insert into follows (follower, followed, since) values (?,?,?)",
                               {"1001", "2001", 1})
                        .run());
        // At version 1 there is no uploads table, so the query yields no row.
        EXPECT_FALSE(StoreQuery(old->db(), "select count(*) from uploads").next());
    }
    {
        // Opening without a version migrates the store to the latest version. The follow row
        // inserted at version 1 must survive, the eight people stay, uploads now exists but is
        // empty, the events step seeds 17 events, and there are 8 × 6 = 48 evaluations, six for
        // each person.
        auto store = DemoStore::open(file, data, error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->version(), DemoStore::kLatestVersion);
        EXPECT_EQ(count(*store, "select count(*) from follows"), 1);
        EXPECT_EQ(count(*store, "select count(*) from people"), 8);
        EXPECT_EQ(count(*store, "select count(*) from uploads"), 0);
        EXPECT_EQ(count(*store, "select count(*) from events"), 17) << "seeded by its step";
        EXPECT_EQ(count(*store, "select count(*) from evaluations"), 8 * 6);
        // Marks the file one version past the latest, so the next open must fail with an error
        // that mentions "newer".
        store->db().setUserVersion(DemoStore::kLatestVersion + 1);
    }
    EXPECT_FALSE(DemoStore::open(file, data, error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;

    // A file that is no database is refused, not overwritten.
    ASSERT_TRUE(fnd::file::writeAtomic(folder.file("junk.sqlite"), std::string(4096, 'x')));
    // The file holds 4096 'x' bytes, which is not SQLite. Opening it must fail, and the file must
    // keep its 4096 bytes.
    EXPECT_FALSE(DemoStore::open(folder.file("junk.sqlite"), data, error));
    EXPECT_EQ(fnd::file::read(folder.file("junk.sqlite"))->size(), 4096u);
}

// The steps share one store and run in order, so each depends on the ones before it. A phone
// registers only once. Once registered, its password is no longer the printed code. A reset is
// accepted only after a reset code was asked for, and a second reset with the same code is
// refused.
TEST_F(DemoServiceTest, RegistersSignsInResetsAndKeepsOnlyAHashOfThePassword) {
    start();
    const std::string code = service_->signInCode();
    struct Step {
        const char* name;
        const char* path;
        Json param;
        const char* expected;
    };
    const std::string phone = "13900000002";
    const std::vector<Step> steps = {
        {"registration with a wrong code",
         "/account-host/app/reg.php",
         {{"phone", phone}, {"pwd", "pass-1"}, {"verify_code", "000000x"}, {"role", "model"}},
         "0"},
        {"registration without a role",
         "/account-host/app/reg.php",
         {{"phone", phone}, {"pwd", "pass-1"}, {"verify_code", code}, {"role", ""}},
         "0"},
        {"registration with a bad phone",
         "/account-host/app/reg.php",
         {{"phone", "13a"}, {"pwd", "pass-1"}, {"verify_code", code}, {"role", "model"}},
         "0"},
        {"registration",
         "/account-host/app/reg.php",
         {{"phone", phone}, {"pwd", "pass-1"}, {"verify_code", code}, {"role", "cameraman"}},
         "1"},
        {"registration again",
         "/account-host/app/reg.php",
         {{"phone", phone}, {"pwd", "pass-2"}, {"verify_code", code}, {"role", "model"}},
         "0"},
        {"sign-in", "/account-host/app/login.php", {{"phone", phone}, {"pwd", "pass-1"}}, "1"},
        {"wrong password",
         "/account-host/app/login.php",
         {{"phone", phone}, {"pwd", "pass-2"}},
         "0"},
        {"unknown phone",
         "/account-host/app/login.php",
         {{"phone", "13900000099"}, {"pwd", "pass-1"}},
         "0"},
        {"the code for a registered number",
         "/account-host/app/login.php",
         {{"phone", phone}, {"pwd", code}},
         "0"},
        {"reset with a wrong code",
         "/account-host/app/reset.php",
         {{"phone", phone}, {"pwd", "pass-2"}, {"verify_code", "1"}},
         "0"},
        {"reset of an unknown phone",
         "/account-host/app/reset.php",
         {{"phone", "13900000099"}, {"pwd", "pass-2"}, {"verify_code", code}},
         "0"},
        {"reset before a reset code was asked for",
         "/account-host/app/reset.php",
         {{"phone", phone}, {"pwd", "pass-2"}, {"verify_code", code}},
         "0"},
        {"a code for the reset",
         "/mobile_app/event/sent_verify_code.php",
         {{"phone", phone}, {"reset", "1"}},
         "1"},
        {"reset",
         "/account-host/app/reset.php",
         {{"phone", phone}, {"pwd", "pass-2"}, {"verify_code", code}},
         "1"},
        {"a second reset with the same code",
         "/account-host/app/reset.php",
         {{"phone", phone}, {"pwd", "pass-3"}, {"verify_code", code}},
         "0"},
        {"the old password",
         "/account-host/app/login.php",
         {{"phone", phone}, {"pwd", "pass-1"}},
         "0"},
        {"the new password",
         "/account-host/app/login.php",
         {{"phone", phone}, {"pwd", "pass-2"}},
         "1"},
        {"a code for a reset of an unknown phone",
         "/mobile_app/event/sent_verify_code.php",
         {{"phone", "13900000099"}, {"reset", "1"}},
         "0"},
        {"a code for a registration",
         "/mobile_app/event/sent_verify_code.php",
         {{"phone", "13900000099"}, {"reset", "0"}},
         "1"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Json d = data(step.path, step.param);
        EXPECT_EQ(fnd::json::text(d, "code"), step.expected) << d.dump();
        // For sign-in steps, a token must come back exactly when the step is accepted.
        if (std::string(step.path).find("login") != std::string::npos) {
            EXPECT_EQ(fnd::json::text(d, "app_access_token").empty(),
                      std::string(step.expected) != "1");
        }
    }

    // The lock is held for as long as the query lives, which is until the end of the test.
    auto lock = service_->store().db().lock();
    StoreQuery q(service_->store().db(),
                 "select a.password, p.role from accounts a join people p using (user_id)"
                 " where phone = ?",
                 {phone});
    ASSERT_TRUE(q.next());
    const std::string stored = q.text(0);
    // The stored value must never contain the plain password. It begins with "scrypt$", matches
    // only the latest password "pass-2", and the role "cameraman" given at registration reads back
    // as "photographer".
    EXPECT_EQ(stored.find("pass-2"), std::string::npos);
    EXPECT_TRUE(fnd::str::hasPrefix(stored, "scrypt$")) << stored;
    EXPECT_TRUE(demo::PasswordHash::matches("pass-2", stored));
    EXPECT_FALSE(demo::PasswordHash::matches("pass-1", stored));
    EXPECT_EQ(q.text(1), "photographer");
}

TEST_F(DemoServiceTest, ExpiresTokensAndRenewsThemAcrossARestart) {
    // A virtual clock starting at the current time lets the test push past the access lifetime
    // without waiting.
    auto& clock = useVirtualClock(fnd::Clock::nowSeconds());
    start();
    Session s = signUp("13900000003", "pass-3");
    ASSERT_FALSE(s.token.empty());
    auto balance = [&](const std::string& token) {
        return fnd::json::text(answer("/mobile_app/user/get_balance.php",
                                      {{"user_id", s.userId}, {"access_token", token}}),
                               "code");
    };
    auto renew = [&](const std::string& token, const std::string& refresh,
                     const std::string& userId) {
        return answer("/account-host/app/token.php", {{"user_id", userId},
                                                      {"access_token", token},
                                                      {"refresh_token", refresh},
                                                      {"app_name", "zorvan"}});
    };
    EXPECT_EQ(balance(s.token), "200");
    EXPECT_EQ(balance("not-a-token"), "205");
    // Moving one second past the access lifetime expires the token, so the same token that
    // answered "200" now gets "205".
    clock.advance(demo::DemoAccounts::kAccessSeconds + 1);
    EXPECT_EQ(balance(s.token), "205");

    restart();
    struct Case {
        const char* name;
        std::string token, refresh, userId;
    };
    for (const auto& c : std::vector<Case>{{"another user", s.token, s.refresh, "1001"},
                                           {"a wrong refresh token", s.token, "x", s.userId},
                                           {"an unknown token", "x", s.refresh, s.userId}}) {
        SCOPED_TRACE(c.name);
        // Renewal is refused with "216" when the user, the refresh token or the access token does
        // not belong to the issued pair.
        EXPECT_EQ(fnd::json::text(renew(c.token, c.refresh, c.userId), "code"), "216");
    }
    // Renewal succeeds after the restart even though the access token has expired, so the store
    // keeps the refresh pair across restarts.
    Json renewed = renew(s.token, s.refresh, s.userId);
    ASSERT_EQ(fnd::json::text(renewed, "code"), "200") << renewed.dump();
    const std::string token = fnd::json::text(renewed["data"], "access_token");
    EXPECT_EQ(balance(token), "200");
    // The replaced pair renews nothing more.
    EXPECT_EQ(fnd::json::text(renew(s.token, s.refresh, s.userId), "code"), "216");

    // Signing out ends the token.
    EXPECT_EQ(fnd::json::text(answer("/mobile_app/user/logout.php",
                                     {{"user_id", s.userId}, {"access_token", token}}),
                              "code"),
              "200");
    EXPECT_EQ(balance(token), "205");
}

}  // namespace
}  // namespace zorvan::testing
