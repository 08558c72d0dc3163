#pragma once

#include <optional>

#include "net/request.h"
#include "net/response.h"
#include "net/url_cache.h"

namespace ui {

// Which answers a web view keeps in the shared URL cache and which kept answers it may use.
// Kept: GET answers with status 200 and an explicit freshness lifetime (Cache-Control max-age
// or s-maxage), without no-store or no-cache. Used: an answer within that lifetime, or one
// without any Cache-Control (a cache that answers from its own files builds those).
class HttpCachePolicy {
  public:
    static bool isStorable(const net::Request& request, const net::Response& response);
    static bool isFresh(const net::CachedResponse& cached, double now);
    // The entry to store; stamps a Date header when the answer had none.
    static net::CachedResponse makeEntry(const net::Request& request, const net::Response& response,
                                         double now);

    // IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT") <-> seconds since 1970.
    static std::optional<double> parseHttpDate(const std::string& text);
    static std::string formatHttpDate(double seconds);
};

}  // namespace ui
