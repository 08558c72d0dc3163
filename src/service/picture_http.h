#pragma once

#include <cstddef>

#include "net/http_client.h"

namespace zorvan {

// The HTTP client that fetches pictures and voice files for the picture client and the image
// loader. It is the shared client's twin (same trust settings) with a small cap on answers, so
// a hostile or broken server cannot fill memory with one "picture".
class picture_http {
  public:
    static constexpr std::size_t kDefaultMaxBytes = 16u << 20;

    // The client, its trust settings brought in line with the shared client's.
    static net::HttpClient& client();
    // The cap on one answer's body (tests lower it).
    static void set_max_bytes(std::size_t bytes);
    static std::size_t max_bytes();
};

}  // namespace zorvan
