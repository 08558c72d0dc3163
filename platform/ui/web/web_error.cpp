/*
 * Turns web view error codes into short English text and builds WebError records. fromTransport
 * maps a net::TransportError code onto the nearest WebErrorCode, sets the description and passes
 * the result to make. make only fills in the three fields.
 */
#include "ui/web/web_error.h"

namespace ui {

const char* toString(WebErrorCode code) {
    switch (code) {
        case WebErrorCode::Cancelled:
            return "cancelled";
        case WebErrorCode::BadURL:
            return "bad URL";
        case WebErrorCode::UnsupportedURL:
            return "unsupported URL";
        case WebErrorCode::CannotFindHost:
            return "cannot find host";
        case WebErrorCode::CannotConnectToHost:
            return "cannot connect to host";
        case WebErrorCode::TimedOut:
            return "timed out";
        case WebErrorCode::NetworkConnectionLost:
            return "network connection lost";
        case WebErrorCode::SecureConnectionFailed:
            return "secure connection failed";
        case WebErrorCode::TooManyRedirects:
            return "too many redirects";
        case WebErrorCode::BadServerResponse:
            return "bad server response";
        case WebErrorCode::DataLengthExceedsMaximum:
            return "data length exceeds maximum";
        case WebErrorCode::CannotDecodeContent:
            return "cannot decode content";
        case WebErrorCode::InterruptedByPolicy:
            return "load interrupted by the delegate";
        case WebErrorCode::Unknown:
            return "unknown";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer.
    return "unknown";
}

WebError WebError::make(WebErrorCode code, std::string description, std::string failingURL) {
    WebError error;
    error.code = code;
    error.description = std::move(description);
    error.failingURL = std::move(failingURL);
    return error;
}

WebError WebError::fromTransport(const net::TransportError& error, std::string failingURL) {
    using T = net::TransportErrorCode;
    WebErrorCode code = WebErrorCode::Unknown;
    switch (error.code) {
        // A transport error that carries no code still becomes an error, as Unknown.
        case T::None:
            code = WebErrorCode::Unknown;
            break;
        case T::BadURL:
        // A request the transport would not form is reported the same way as an address that
        // cannot be parsed.
        case T::InvalidRequest:
            code = WebErrorCode::BadURL;
            break;
        case T::DisallowedScheme:
            code = WebErrorCode::UnsupportedURL;
            break;
        case T::HostNotFound:
            code = WebErrorCode::CannotFindHost;
            break;
        case T::ConnectionFailed:
            code = WebErrorCode::CannotConnectToHost;
            break;
        case T::TimedOut:
            code = WebErrorCode::TimedOut;
            break;
        case T::TLSFailure:
            code = WebErrorCode::SecureConnectionFailed;
            break;
        case T::ConnectionLost:
            code = WebErrorCode::NetworkConnectionLost;
            break;
        case T::TooManyRedirects:
            code = WebErrorCode::TooManyRedirects;
            break;
        case T::BodyTooLarge:
            code = WebErrorCode::DataLengthExceedsMaximum;
            break;
        case T::Cancelled:
            code = WebErrorCode::Cancelled;
            break;
        // File errors have no web view code of their own, so they fall under Unknown.
        case T::FileError:
        case T::Other:
            code = WebErrorCode::Unknown;
            break;
    }
    // The transport's own message wins. When it is empty the code's text is used, so TimedOut with
    // message "" gets the description "timed out".
    std::string description = error.message.empty() ? toString(code) : error.message;
    return make(code, std::move(description), std::move(failingURL));
}

}  // namespace ui
