#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "service/request_envelope.h"
#include "service/service_answer.h"
#include "service/service_host.h"

namespace zorvan {

// The road every synchronous call of the service takes: choose the address, read the user and
// the token, build the parameters and a fresh envelope for each attempt, post it, read the
// answer, and after "205" renew the token before the next attempt. Stateless; blocks the calling
// thread (never the main thread) for up to the time-out of each attempt.
class service_call : public fnd::Object {
  public:
    enum class TokenSource {
        None,     // no token is sent
        Stored,   // the stored token, as it is
        Current,  // get_token(): renewed first when too old
    };
    enum class HostChoice {
        Table,         // the role's address, moved to its Wi-Fi twin when listed and on Wi-Fi
        Fixed,         // the role's address whatever the network
        Reachability,  // Wi-Fi API host on Wi-Fi, no request without a network, else API host
    };
    enum class On205 { Fail, RenewAndRepeat, RenewAndStop };
    // Why a call ended without an accepted answer.
    enum class Stop {
        None,           // an answer was accepted
        NoNetwork,      // no address: no network while the endpoint chooses by reachability
        NoSession,      // no token, or no signed-in user where the endpoint needs one
        NoParameters,   // the caller gave no parameters for the attempt
        NoEnvelope,     // the envelope could not be built
        HttpStatus,     // no answer, another HTTP status than 200, or a body that is not JSON
        Refused,        // the answer was read but not accepted (its "code")
        RenewalFailed,  // "205": the token could not be renewed
        Renewed,        // "205": the token was renewed and the endpoint does not repeat
    };
    // "no network", "no session", ...: for logs.
    static const char* stop_text(Stop stop);

    // Filled with designated initializers; a field left out takes the usual value below.
    struct Endpoint {
        std::string path;
        service_host::Role role = service_host::Role::Api;
        HostChoice host = HostChoice::Table;
        TokenSource token = TokenSource::None;
        bool needsUser = false;  // stops without a signed-in user
        int attempts = 1;
        On205 on205 = On205::Fail;
        double timeoutSeconds = 15;  // of each attempt
        request_envelope::Posting posting = request_envelope::Posting::Multipart;
    };

    // What each attempt knows when it builds its parameters.
    struct Context {
        std::optional<std::string> userId;
        std::optional<std::string> token;
    };
    // The parameters of one attempt; nullopt ends the call without a request.
    using Params = std::function<std::optional<nlohmann::json>(const Context&)>;
    // Whether an answer is the call's success (default: code "200"); may be asked for answers
    // that were not read (another status, bad JSON).
    using Accept = std::function<bool(const service_answer&)>;

    struct Outcome {
        std::optional<service_answer> answer;  // the accepted answer
        Stop stop = Stop::None;                // why there is none (the last attempt's reason)
        int status = 0;                        // the last answer's HTTP status (0: none)
    };

    // The accepted answer, or why there is none once the attempts are spent or the call
    // stopped. Logs nothing: the caller, which knows what the call was for, tells or logs it.
    static Outcome call(const Endpoint& endpoint, const Params& params, const Accept& accept = {});
    // The address one attempt of the endpoint posts to; nullopt when there is no network and
    // the endpoint chooses its host by reachability.
    static std::optional<std::string> address(const Endpoint& endpoint);
};

}  // namespace zorvan
