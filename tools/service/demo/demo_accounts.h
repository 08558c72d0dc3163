#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "demo/code_attempts.h"

#include "demo/demo_store.h"
#include "support/service_stub.h"

namespace zorvan::demo {

// Accounts of the demo service: registration by the SMS code (printed on the console), passwords
// kept only as scrypt hashes, sign-in by password or by the code, reset and change of the
// password, the identity chosen at registration, sign-out, and access and refresh tokens that
// are random, kept as SHA-256 digests with their expiry, and renewed (with both) across
// restarts.
//
// The demo's one code of the run is also the password of a number being registered (one with
// no password yet), so a person can sign in before choosing one; a registered number signs in
// only with its password. A reset takes the code within kResetSeconds of the reset code asked
// for that number, once. A number gets at most CodeAttempts::kMostWrong wrong codes in its
// window. Thread safe (the store is locked per call).
class DemoAccounts {
  public:
    static constexpr long long kAccessSeconds = 7200;
    static constexpr long long kRefreshSeconds = 30LL * 24 * 3600;
    static constexpr int kFirstUserId = 30001;
    static constexpr double kResetSeconds = 600;

    DemoAccounts(DemoStore& store, std::string code, std::function<void(const std::string&)> say);

    // Answers the account endpoints and checks every token of the stub.
    void install(testing::ServiceStub& stub);
    // Called with the user id of each account made, once it is stored, on the server's thread.
    void onNewAccount(std::function<void(const std::string&)> made) { made_ = std::move(made); }
    // The user an access token belongs to; "" for an unknown or expired one.
    std::string ownerOf(const std::string& accessToken);

  private:
    testing::StubAnswer login(const testing::ServiceCall& call);
    testing::StubAnswer registration(const testing::ServiceCall& call);
    testing::StubAnswer reset(const testing::ServiceCall& call);
    testing::StubAnswer renew(const testing::ServiceCall& call);
    testing::StubAnswer logout(const testing::ServiceCall& call);
    testing::StubAnswer sendCode(const testing::ServiceCall& call);
    testing::StubAnswer verifyCode(const testing::ServiceCall& call);
    // A refusal of the number's code (`wrong` for a wrong one); nullopt when it is the code.
    std::optional<testing::StubAnswer> refusedCode(const std::string& phone,
                                                   const std::string& code, const char* wrong);
    // Takes the reset code asked for the number, when it was asked within kResetSeconds.
    bool takeResetAsked(const std::string& phone);
    // Creates the account (and its person) when the phone has none; its user id, "" on failure.
    std::string accountFor(const std::string& phone, const std::string& role);
    // Issues a token pair for the user: {access, refresh, expiry}; empty access on failure.
    struct Issued {
        std::string access, refresh;
        long long expiry = 0;
    };
    Issued issue(const std::string& userId);

    DemoStore& store_;
    std::string code_;
    std::function<void(const std::string&)> say_;
    std::function<void(const std::string&)> made_;
    CodeAttempts attempts_;
    std::mutex resetMutex_;
    std::map<std::string, double> resetAsked_;  // phone -> when its reset code was asked
};

}  // namespace zorvan::demo
