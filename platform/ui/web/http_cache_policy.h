#pragma once

#include <optional>

#include "net/url_cache.h"

namespace ui {

// Which answers of the shared URL cache a web view may serve: one within its freshness
// lifetime (Cache-Control max-age or s-maxage from its Date), without no-store or no-cache, or
// one without any Cache-Control (a cache that answers from its own files builds those).
class HttpCachePolicy {
  public:
    static bool isFresh(const net::CachedResponse& cached, double now);

    // IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT") <-> seconds since 1970.
    static std::optional<double> parseHttpDate(const std::string& text);
    static std::string formatHttpDate(double seconds);
};

}  // namespace ui
