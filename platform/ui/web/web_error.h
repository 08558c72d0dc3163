#pragma once

#include <string>

#include "net/response.h"

namespace ui {

// Why a web view's load did not finish. An HTTP error page is not one: it is a finished load.
enum class WebErrorCode {
    Cancelled,       // stopped, or replaced by another navigation
    BadURL,          // not an address
    UnsupportedURL,  // a scheme the web view does not load and nothing outside opens
    CannotFindHost,
    CannotConnectToHost,  // refused or unreachable
    TimedOut,
    NetworkConnectionLost,
    SecureConnectionFailed,  // TLS handshake or peer verification failed
    TooManyRedirects,
    BadServerResponse,
    DataLengthExceedsMaximum,
    CannotDecodeContent,  // the page's text is not valid in its character set
    InterruptedByPolicy,  // the delegate refused where a redirect led
    Unknown,
};

const char* toString(WebErrorCode code);

struct WebError {
    WebErrorCode code = WebErrorCode::Unknown;
    std::string description;
    std::string failingURL;

    static WebError make(WebErrorCode code, std::string description, std::string failingURL);
    // The error for a request that got no HTTP answer.
    static WebError fromTransport(const net::TransportError& error, std::string failingURL);
};

}  // namespace ui
