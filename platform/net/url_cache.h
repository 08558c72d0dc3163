#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/request.h"

namespace net {

// One answer kept by the URL cache.
struct CachedResponse {
    std::string url;
    int status = 200;
    std::string mimeType;
    std::optional<std::string> textEncodingName;
    long long expectedContentLength = -1;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string data;
};

// The process-wide URL cache a web view asks before it loads an address. Answers are kept in
// memory and on disk up to the capacities given at creation, the least recently used leaving
// first. Disk files are named by a hash of the address. Thread safe.
class URLCache {
  public:
    URLCache(std::size_t memoryCapacity, std::size_t diskCapacity, std::string diskPath);
    virtual ~URLCache() = default;
    URLCache(const URLCache&) = delete;
    URLCache& operator=(const URLCache&) = delete;

    // The installed cache; a default one under the caches folder when none was installed.
    static std::shared_ptr<URLCache> shared();
    // Installs a cache; nullptr goes back to the default.
    static void setShared(std::shared_ptr<URLCache> cache);

    // What a loader asks. A subclass overrides it to answer from elsewhere; this one looks the
    // request's address up.
    virtual std::shared_ptr<const CachedResponse> cachedResponseForRequest(const Request& request);
    virtual void storeCachedResponse(const CachedResponse& response, const Request& request);
    virtual void removeCachedResponseForRequest(const Request& request);
    virtual void removeAllCachedResponses();

    std::shared_ptr<const CachedResponse> cachedResponse(const std::string& url);
    void storeCachedResponse(const std::string& url, CachedResponse response);

    std::size_t memoryCapacity() const { return memoryCapacity_; }
    std::size_t diskCapacity() const { return diskCapacity_; }
    const std::string& diskPath() const { return diskPath_; }
    std::size_t currentMemoryUsage() const;
    std::size_t currentDiskUsage() const;

  private:
    using Lru = std::list<std::string>;  // keys, most recently used first
    struct MemoryEntry {
        std::shared_ptr<const CachedResponse> response;
        std::size_t cost = 0;
        Lru::iterator position;
    };
    struct DiskEntry {
        std::size_t size = 0;
        Lru::iterator position;
    };

    std::string fileFor(const std::string& key) const;
    void loadDiskIndex();
    void putInMemory(const std::string& key, std::shared_ptr<const CachedResponse> response);
    void removeKey(const std::string& key);

    const std::size_t memoryCapacity_;
    const std::size_t diskCapacity_;
    const std::string diskPath_;
    mutable std::mutex mutex_;
    Lru memoryOrder_;
    std::map<std::string, MemoryEntry> memory_;
    std::size_t memoryUsage_ = 0;
    Lru diskOrder_;
    std::map<std::string, DiskEntry> disk_;
    std::size_t diskUsage_ = 0;
};

}  // namespace net
