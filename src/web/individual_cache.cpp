/*
 * Is a URL cache with zero memory and zero disk capacity under Caches/individual_cache. It answers
 * no request and keeps no response.
 */
#include "web/individual_cache.h"

#include "fnd/sandbox.h"

namespace zorvan {

individual_cache::individual_cache()
    : net::URLCache(0, 0, fnd::Sandbox::cachesPath("individual_cache")) {}

std::shared_ptr<const net::CachedResponse> individual_cache::cachedResponseForRequest(
    const net::Request&) {
    return nullptr;
}

void individual_cache::storeCachedResponse(const net::CachedResponse&, const net::Request&) {}

}  // namespace zorvan
