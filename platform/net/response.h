#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {

// Why a request got no HTTP answer. Kept apart from the HTTP status: a 500 is an answer.
enum class TransportErrorCode {
    None,
    BadURL,            // malformed address
    InvalidRequest,    // a method or header that cannot be sent (control characters)
    DisallowedScheme,  // not http or https, also when a redirect leads elsewhere
    HostNotFound,
    ConnectionFailed,  // refused or unreachable
    TimedOut,
    TLSFailure,      // handshake failed or the peer's certificate did not verify
    ConnectionLost,  // closed early, nothing or a body cut short received
    TooManyRedirects,
    BodyTooLarge,  // the answer passed the client's size cap
    FileError,     // a multipart file could not be read
    Cancelled,
    Other,
};

struct TransportError {
    TransportErrorCode code = TransportErrorCode::None;
    std::string message;
};

const char* toString(TransportErrorCode code);

// The answer to a request: an HTTP status, headers and body, or a transport error (status 0).
struct Response {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // of the final answer, in order
    std::string body;
    std::string effectiveUrl;  // after redirects
    TransportError error;

    // The transfer completed and an HTTP answer was read (whatever its status).
    bool ok() const { return error.code == TransportErrorCode::None; }
    // The first header of that name, compared without case.
    std::optional<std::string> header(const std::string& name) const;

    static Response failure(TransportErrorCode code, std::string message);
};

}  // namespace net
