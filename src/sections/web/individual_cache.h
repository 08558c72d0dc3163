#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/notification_names.h"
#include "fnd/object.h"
#include "net/url_cache.h"

namespace zorvan {

// The local web cache, installed as the shared URL cache: a request whose address (without
// query and fragment) is of the service's own origins and the offline web package's manifest
// lists is answered with the package's
// file, from Documents/app_cache_support_dir, else from the bundle (each under its own
// manifest); anything else is the platform cache's. It stores nothing the network delivers.
// Built responses are kept by file name until a memory warning or a package install drops them.
// Manifests are read again when their file changes. Thread safe.
class individual_cache : public net::URLCache {
  public:
    static constexpr const char* kMemoryWarning =
        notification_names::kApplicationSystemMemoryWarning;

    individual_cache();
    ~individual_cache() override;

    using net::URLCache::storeCachedResponse;
    std::shared_ptr<const net::CachedResponse> cachedResponseForRequest(
        const net::Request& request) override;
    // Does nothing.
    void storeCachedResponse(const net::CachedResponse& response,
                             const net::Request& request) override;

    // Empties the built responses.
    void remove_mem_cache();

    // The manifest key of an address: cut before the first "?", then before the first "#".
    static std::string key_for(const std::string& url);
    // "image/jpeg", "image/png" or "image/gif" when the whole address contains ".jpg", ".png"
    // or ".gif" (in that order); else the type of the file's name for style sheets, scripts,
    // JSON and SVG (an engine ignores a style sheet served as a page); else "text/html".
    static std::string content_type_for(const std::string& url, const std::string& fileName);

  private:
    struct Manifest {
        long long stamp = -1;  // modification time and size of the file it was read from
        long long size = -1;
        std::map<std::string, std::string> table;  // key -> safe file name
        bool valid = false;
    };
    std::optional<std::string> fileNameIn(Manifest& manifest, const std::string& path,
                                          const std::string& key);
    std::shared_ptr<const net::CachedResponse> built(const std::string& name);
    std::shared_ptr<const net::CachedResponse> build(const std::string& name,
                                                     const std::string& file,
                                                     const net::Request& request);

    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const net::CachedResponse>> cacheDic_;
    Manifest local_;
    Manifest bundled_;
    std::shared_ptr<fnd::Object> observer_;
};

}  // namespace zorvan
