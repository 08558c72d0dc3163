/*
 * Gives each transport error code a short text, lets a Response find a header without regard to
 * case, and builds failed responses that carry no HTTP answer.
 */
#include "net/response.h"

#include <strings.h>

namespace net {

// Every enumerator has a case. The return after the switch is reached only for a value outside the
// enum, such as one cast from an integer, and it reads as a generic failure.
const char* toString(TransportErrorCode code) {
    switch (code) {
        case TransportErrorCode::None:
            return "none";
        case TransportErrorCode::BadURL:
            return "bad address";
        case TransportErrorCode::InvalidRequest:
            return "invalid request";
        case TransportErrorCode::DisallowedScheme:
            return "scheme not allowed";
        case TransportErrorCode::HostNotFound:
            return "host not found";
        case TransportErrorCode::ConnectionFailed:
            return "connection failed";
        case TransportErrorCode::TimedOut:
            return "timed out";
        case TransportErrorCode::TLSFailure:
            return "TLS failure";
        case TransportErrorCode::ConnectionLost:
            return "connection lost";
        case TransportErrorCode::TooManyRedirects:
            return "too many redirects";
        case TransportErrorCode::BodyTooLarge:
            return "answer too large";
        case TransportErrorCode::FileError:
            return "file error";
        case TransportErrorCode::Cancelled:
            return "cancelled";
        case TransportErrorCode::Other:
            return "transport failure";
    }
    return "transport failure";
}

std::optional<std::string> Response::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        // strcasecmp ignores the case of ASCII letters, so "content-type" matches a stored
        // "Content-Type". Headers are searched in arrival order, so the first match wins.
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return std::nullopt;
}

// Status stays 0 and headers and body stay empty, so ok() is false only because the code is set.
Response Response::failure(TransportErrorCode code, std::string message) {
    Response r;
    r.error.code = code;
    r.error.message = std::move(message);
    return r;
}

}  // namespace net
