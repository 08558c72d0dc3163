#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

class TencentOAuth;

// The QQ application's side of a sign-in, as tests script it. Every authorisation started by
// TencentOAuth::authorize is recorded and waits for an answer: answer() gives one to the oldest
// waiting authorisation at once; scriptAnswer() queues answers that later authorisations take,
// in order, on the main queue (as QQ's return comes with a later event). A signed-in answer
// first sets the account on the authorisation object, then tells its session delegate.
// Thread safe; delegates are called outside any lock.
class QQSignIn {
  public:
    struct Answer {
        enum class Kind { SignedIn, NotSignedIn, Cancelled, NoNetwork };
        Kind kind = Kind::SignedIn;
        std::string openId;
        std::string accessToken;
        std::optional<double> expirationDate;
    };
    struct Request {
        std::string appId;
        std::vector<std::string> permissions;
    };

    // Every authorisation started, oldest first.
    static std::vector<Request> requests();
    // Authorisations still waiting for an answer (their objects may have gone).
    static int waiting();
    // Answers the oldest waiting authorisation whose object still lives; false when none.
    static bool answer(const Answer& answer);
    static void scriptAnswer(Answer answer);
    static void reset();

  private:
    friend class TencentOAuth;
    static void started(const std::shared_ptr<TencentOAuth>& oauth, Request request);
};

}  // namespace sdk
