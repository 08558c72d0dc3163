#pragma once

#include <memory>

#include "net/url_cache.h"

namespace zorvan {

// The local web resource cache: answers the web view's requests from the offline web package.
// The package lookup comes with the web subsystem; until then it answers nothing and stores
// nothing, so every request goes to the network.
class individual_cache : public net::URLCache {
  public:
    individual_cache();
    using net::URLCache::storeCachedResponse;
    std::shared_ptr<const net::CachedResponse> cachedResponseForRequest(
        const net::Request& request) override;
    void storeCachedResponse(const net::CachedResponse& response,
                             const net::Request& request) override;
};

}  // namespace zorvan
