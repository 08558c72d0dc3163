#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "net/request.h"
#include "net/response.h"

namespace zorvan {

// The signed request envelope of the service's own interface: seven members around the call's
// parameters, sent as the single form field "req". The signing keys come from the settings
// ("protocol/sign_prefix" and "protocol/sign_suffix"), are never logged and never travel.
// Everything here is stateless and safe on any thread.
class request_envelope : public fnd::Object {
  public:
    // The three ways a call posts its envelope.
    enum class Posting {
        Multipart,  // a multipart form with the one text part "req"
        Form,       // a URL-encoded form field "req"
        Plain,      // the body "req=" followed by the envelope text as it is
    };

    // The envelope text around the parameters (an object, or an array for one call), or
    // nullopt when the settings lack a signing key. Reads the clock once for "ctime".
    static std::optional<std::string> build(const nlohmann::json& param);
    // The 19 characters from index 5 of the MD5 of prefix + paramText + suffix; nullopt when the
    // settings lack a signing key.
    static std::optional<std::string> sign_code(const std::string& paramText);

    // The request carrying the envelope in the given way, method POST.
    static net::Request make_request(const std::string& url, const std::string& envelope,
                                     Posting posting, double timeoutSeconds);
    // Posts synchronously through the shared client.
    static net::Response post(const std::string& url, const std::string& envelope, Posting posting,
                              double timeoutSeconds);

    // Caps every time-out this layer sets (tests shorten the 10 to 20 seconds of the calls);
    // nullopt removes the cap.
    static void set_timeout_limit(std::optional<double> seconds);
    static double effective_timeout(double seconds);
};

}  // namespace zorvan
