/*
 * Keeps fetched answers in two least-recently-used tiers, keyed by the hex of the address's
 * SHA-256 digest. One tier is a map of shared responses in memory, bounded by an estimated cost;
 * the other is one file per answer under diskPath_, bounded by encoded size. Each tier pairs a map
 * from key to entry with a list of keys, most recent first, and each entry holds its own list
 * iterator so a hit can splice it to the front in constant time. A lookup tries memory and then
 * disk, and a disk hit is decoded and also put in memory. Public methods hold mutex_, and the
 * private helpers expect their caller to hold it, apart from loadDiskIndex, which runs in the
 * constructor.
 */
#include "net/url_cache.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"

namespace net {
namespace {

// Defaults for shared(): 4 << 20 = 4194304 units of estimated memory cost and 20 << 20 encoded
// bytes on disk.
constexpr std::size_t kDefaultMemoryCapacity = 4u << 20;
constexpr std::size_t kDefaultDiskCapacity = 20u << 20;
constexpr const char* kSuffix = ".cache";

// Guards sharedCache, so shared() creates at most one default cache even when several threads call
// it first at once.
std::mutex sharedMutex;
std::shared_ptr<URLCache> sharedCache;

// Distinct addresses could share a key, so every lookup also compares the stored url.
std::string keyFor(const std::string& url) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(url.data(), url.size(), digest, &length, EVP_sha256(), nullptr);
    return fnd::str::hex(digest, length);
}

// An estimate, not a count of allocations: a fixed 64 plus every string length. A 10-byte url, a
// 9-byte mime type, 1000 data bytes and one header of 12 + 5 bytes cost 64 + 10 + 9 + 1000 + 17 =
// 1100.
std::size_t costOf(const CachedResponse& r) {
    std::size_t cost = 64 + r.url.size() + r.mimeType.size() + r.data.size();
    for (const auto& [name, value] : r.headers)
        cost += name.size() + value.size();
    return cost;
}

// A disk entry: one line of JSON describing the answer, then its bytes.
std::string encode(const CachedResponse& r) {
    // The recorded size lets decode reject a file whose body was cut short or grew.
    nlohmann::json meta = {{"url", r.url},         {"status", r.status},
                           {"mime", r.mimeType},   {"length", r.expectedContentLength},
                           {"headers", r.headers}, {"size", r.data.size()}};
    if (r.textEncodingName) meta["encoding"] = *r.textEncodingName;
    return meta.dump() + "\n" + r.data;
}

// Gives nullopt for any damage: no newline, a first line that is not a JSON object, a missing or
// mistyped field (at and get throw, caught below), or a body whose length differs from the
// recorded size.
std::optional<CachedResponse> decode(const std::string& bytes) {
    auto newline = bytes.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value, which fails is_object.
    auto meta = nlohmann::json::parse(bytes.substr(0, newline), nullptr, false);
    if (!meta.is_object()) return std::nullopt;
    try {
        CachedResponse r;
        r.url = meta.at("url").get<std::string>();
        r.status = meta.at("status").get<int>();
        r.mimeType = meta.at("mime").get<std::string>();
        r.expectedContentLength = meta.at("length").get<long long>();
        r.headers = meta.at("headers").get<std::vector<std::pair<std::string, std::string>>>();
        if (meta.contains("encoding")) r.textEncodingName = meta["encoding"].get<std::string>();
        // The body is everything after the first newline, so newlines in the data survive; dump()
        // without indent escapes any newline inside strings, so the JSON line has none.
        r.data = bytes.substr(newline + 1);
        if (r.data.size() != meta.at("size").get<std::size_t>()) return std::nullopt;
        return r;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// Disk storage is off when the capacity is zero or the path is empty; then no folder is made and
// stores stay in memory only.
URLCache::URLCache(std::size_t memoryCapacity, std::size_t diskCapacity, std::string diskPath)
    : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity), diskPath_(std::move(diskPath)) {
    if (diskCapacity_ > 0 && !diskPath_.empty()) {
        fnd::file::createDirectories(diskPath_);
        loadDiskIndex();
    }
}

// Made on first call and kept until setShared replaces it; a caller's own shared_ptr keeps a
// replaced cache alive.
std::shared_ptr<URLCache> URLCache::shared() {
    std::lock_guard lock(sharedMutex);
    if (!sharedCache) {
        sharedCache = std::make_shared<URLCache>(kDefaultMemoryCapacity, kDefaultDiskCapacity,
                                                 fnd::Sandbox::cachesPath("URLCache"));
    }
    return sharedCache;
}

void URLCache::setShared(std::shared_ptr<URLCache> cache) {
    std::lock_guard lock(sharedMutex);
    sharedCache = std::move(cache);
}

std::string URLCache::fileFor(const std::string& key) const {
    return fnd::file::join(diskPath_, key + kSuffix);
}

// Rebuilds the disk tier from the folder. Only regular .cache files count, and a file's key is its
// name without the suffix. Sorting by newest modification time puts the most recent entry at the
// front of diskOrder_, which matches the utimensat touch made on each hit. A file without a
// readable time sorts as 0, which makes it the oldest. Usage may start above diskCapacity_; the
// next store trims it.
void URLCache::loadDiskIndex() {
    struct Found {
        std::string key;
        std::size_t size;
        double time;
    };
    std::vector<Found> found;
    for (const auto& name : fnd::file::list(diskPath_)) {
        if (!fnd::str::hasSuffix(name, kSuffix)) continue;
        std::string path = fnd::file::join(diskPath_, name);
        if (fnd::file::isDirectory(path) || fnd::file::isSymlink(path)) continue;
        found.push_back({name.substr(0, name.size() - std::string(kSuffix).size()),
                         static_cast<std::size_t>(fnd::file::size(path)),
                         fnd::file::modificationTime(path).value_or(0)});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.time > b.time; });
    for (const auto& f : found) {
        diskOrder_.push_back(f.key);
        disk_[f.key] = DiskEntry{f.size, std::prev(diskOrder_.end())};
        diskUsage_ += f.size;
    }
}

std::shared_ptr<const CachedResponse> URLCache::cachedResponseForRequest(const Request& request) {
    return cachedResponse(request.url);
}

void URLCache::storeCachedResponse(const CachedResponse& response, const Request& request) {
    storeCachedResponse(request.url, response);
}

void URLCache::removeCachedResponseForRequest(const Request& request) {
    std::lock_guard lock(mutex_);
    removeKey(keyFor(request.url));
}

std::shared_ptr<const CachedResponse> URLCache::cachedResponse(const std::string& url) {
    std::string key = keyFor(url);
    std::lock_guard lock(mutex_);
    auto it = disk_.find(key);
    std::string path = fileFor(key);
    // A memory hit counts only when the stored url is the requested one; otherwise the lookup
    // falls through to disk. A hit also moves the disk entry and its file time forward, so both
    // tiers age alike.
    if (auto hit = memory_.find(key); hit != memory_.end() && hit->second.response->url == url) {
        memoryOrder_.splice(memoryOrder_.begin(), memoryOrder_, hit->second.position);
        if (it != disk_.end()) {
            diskOrder_.splice(diskOrder_.begin(), diskOrder_, it->second.position);
            utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
        }
        return hit->second.response;
    }
    if (it == disk_.end()) return nullptr;
    auto bytes = fnd::file::read(path);
    // A missing file and a failed decode both give nullopt and lead to removal below.
    auto decoded = bytes ? decode(*bytes) : std::nullopt;
    if (!decoded || decoded->url != url) {
        // Unreadable, or another address with the same hash: drop it.
        removeKey(key);
        return nullptr;
    }
    diskOrder_.splice(diskOrder_.begin(), diskOrder_, it->second.position);
    utimensat(AT_FDCWD, path.c_str(), nullptr, 0);  // keeps the order across runs
    // One shared const copy serves the memory tier and every caller.
    auto response = std::make_shared<const CachedResponse>(std::move(*decoded));
    putInMemory(key, response);
    return response;
}

// Any old entry under the key goes first. Memory keeps the answer unless its cost exceeds the
// memory capacity, and disk keeps it when storage is on and its encoded size fits the disk
// capacity.
void URLCache::storeCachedResponse(const std::string& url, CachedResponse response) {
    response.url = url;
    std::string key = keyFor(url);
    auto shared = std::make_shared<const CachedResponse>(std::move(response));
    std::lock_guard lock(mutex_);
    removeKey(key);
    putInMemory(key, shared);
    if (diskCapacity_ == 0 || diskPath_.empty()) return;
    std::string bytes = encode(*shared);
    if (bytes.size() > diskCapacity_) return;
    // Evicts the least recent files until the new one fits: with capacity 100, usage 90 and a
    // 30-byte entry, files leave from the back until usage is at most 70.
    while (diskUsage_ + bytes.size() > diskCapacity_ && !diskOrder_.empty()) {
        std::string oldest = diskOrder_.back();
        fnd::file::removeAll(fileFor(oldest));
        diskUsage_ -= disk_[oldest].size;
        disk_.erase(oldest);
        diskOrder_.pop_back();
    }
    // A cache entry may be lost in a power cut but never read half written: no fsync.
    if (!fnd::file::writeAtomic(fileFor(key), bytes, 0600, fnd::file::Durability::cache)) return;
    diskOrder_.push_front(key);
    disk_[key] = DiskEntry{bytes.size(), diskOrder_.begin()};
    diskUsage_ += bytes.size();
}

// An entry costing more than the whole capacity is skipped instead of emptying the cache for it.
void URLCache::putInMemory(const std::string& key, std::shared_ptr<const CachedResponse> response) {
    std::size_t cost = costOf(*response);
    if (cost > memoryCapacity_) return;
    if (auto it = memory_.find(key); it != memory_.end()) {
        memoryUsage_ -= it->second.cost;
        memoryOrder_.erase(it->second.position);
        memory_.erase(it);
    }
    // Evicts from the back, the least recently used, until the new cost fits.
    while (memoryUsage_ + cost > memoryCapacity_ && !memoryOrder_.empty()) {
        auto oldest = memory_.find(memoryOrder_.back());
        memoryUsage_ -= oldest->second.cost;
        memory_.erase(oldest);
        memoryOrder_.pop_back();
    }
    memoryOrder_.push_front(key);
    memory_[key] = MemoryEntry{std::move(response), cost, memoryOrder_.begin()};
    memoryUsage_ += cost;
}

// Drops the key from both tiers and deletes its file; a key absent from either tier is ignored
// there.
void URLCache::removeKey(const std::string& key) {
    if (auto it = memory_.find(key); it != memory_.end()) {
        memoryUsage_ -= it->second.cost;
        memoryOrder_.erase(it->second.position);
        memory_.erase(it);
    }
    if (auto it = disk_.find(key); it != disk_.end()) {
        fnd::file::removeAll(fileFor(key));
        diskUsage_ -= it->second.size;
        diskOrder_.erase(it->second.position);
        disk_.erase(it);
    }
}

// Deletes only indexed files; other files in the folder stay.
void URLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    memory_.clear();
    memoryOrder_.clear();
    memoryUsage_ = 0;
    for (const auto& [key, entry] : disk_)
        fnd::file::removeAll(fileFor(key));
    disk_.clear();
    diskOrder_.clear();
    diskUsage_ = 0;
}

std::size_t URLCache::currentMemoryUsage() const {
    std::lock_guard lock(mutex_);
    return memoryUsage_;
}

std::size_t URLCache::currentDiskUsage() const {
    std::lock_guard lock(mutex_);
    return diskUsage_;
}

}  // namespace net
