/*
 * Keeps decoded pictures in a memory cache that is bounded by decoded byte size and evicts the
 * least recently used first, backed by one file per key in a disk folder. Lookups check memory
 * under mutex_ first. The synchronous lookups read the file on the calling thread, while
 * queryDiskCacheForKey reads it on a serial queue chosen by the key and answers on the main
 * thread. Stores update memory at once and write the file on a single serial queue;
 * writeGeneration_ lets clearing memory or disk cancel writes that have not started. One shared
 * instance is made lazily and listens for memory, background and termination notifications.
 */
#include "service/PixlodeImageCache.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "base/notification_names.h"
#include "fnd/bundle.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/notification_center.h"
#include "service/PixlodeDecoder.h"
#include "service/local_picture.h"
#include "ui/application.h"

namespace zorvan {

namespace {

// The name observed in observeApplication to release memory.
constexpr const char* kClearMemoryNotification = notification_names::kNotificationClearMemory;

// Guards theImageCache only; each cache's own state is guarded by its mutex_.
std::mutex sharedImageCacheMutex;
std::shared_ptr<PixlodeImageCache> theImageCache;

// The memory limit the settings name ("pictures"/"memory_cache_mb"), else the default.
std::uint64_t memoryLimitFromSettings() {
    const nlohmann::json& settings = fnd::Bundle::main().settings();
    const nlohmann::json& megabytes =
        fnd::json::member(fnd::json::member(settings, "pictures"), "memory_cache_mb");
    if (!megabytes.is_number() || megabytes.get<double>() <= 0)
        return PixlodeImageCache::kDefaultMemoryLimit;
    // Megabytes to bytes: 64 gives 67,108,864 and 0.5 gives 524,288. A missing, non-number or
    // non-positive value takes the default.
    return static_cast<std::uint64_t>(megabytes.get<double>() * (1 << 20));
}

// One decode queue per processor the process may run on, at most kReadQueues: more only take
// turns on the same processors and push each other's tables out of the caches.
int readQueueCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // A failed affinity query counts as 0 processors, which the clamp raises to one queue.
    int cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    return std::clamp(cpus, 1, PixlodeImageCache::kReadQueues);
}

// Counts the row stride, padding included, times the rows: a stride of 4,096 bytes over 3,000 rows
// is 12,288,000 bytes.
std::uint64_t decodedBytes(const gfx::ImagePtr& image) {
    return static_cast<std::uint64_t>(image->stride()) *
           static_cast<std::uint64_t>(image->pixelHeight());
}

// Null when the file cannot be read or decoded; the scale follows the key's name.
gfx::ImagePtr pictureFromFile(const std::string& path, const std::string& key) {
    auto bytes = fnd::file::read(path);
    if (!bytes) return nullptr;
    return gfx::Image::decode(*bytes, pixlodeScaleForKey(key));
}

// Modification time of the entry itself (a link is not followed).
std::optional<double> entryTime(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    // Seconds, with the nanosecond part added as a fraction.
    return static_cast<double>(info.st_mtim.tv_sec) + info.st_mtim.tv_nsec / 1e9;
}

}  // namespace

float pixlodeScaleForKey(const std::string& key) {
    if (key.size() < 8) return 1;
    return key.substr(key.size() - 8, 5).find("@2x.") != std::string::npos ? 2 : 1;
}

// Made on first use under the lock, and registered for the application's notifications once, right
// after creation.
std::shared_ptr<PixlodeImageCache> PixlodeImageCache::sharedImageCache() {
    std::lock_guard lock(sharedImageCacheMutex);
    if (!theImageCache) {
        theImageCache = fnd::make<PixlodeImageCache>();
        theImageCache->observeApplication();
    }
    return theImageCache;
}

// The instance is taken out under the lock but waited on outside it, so sharedImageCache may
// already make a new one meanwhile. Queued disk work finishes before the observers are removed.
void PixlodeImageCache::releaseSharedImageCache() {
    std::shared_ptr<PixlodeImageCache> old;
    {
        std::lock_guard lock(sharedImageCacheMutex);
        old = std::move(theImageCache);
    }
    if (!old) return;
    old->waitForDiskQueues();
    fnd::NotificationCenter::defaultCenter().removeObserver(old.get());
}

// Starts in the web folder, creating it, and reads the memory limit from the settings once.
PixlodeImageCache::PixlodeImageCache()
    : diskCachePath_(local_picture::web_folder()),
      cacheInQueue_(fnd::dispatch::serial("PixlodeImageCache.in")) {
    // All read queues carry the same label; a given key always goes to the same one.
    for (int i = 0, n = readQueueCount(); i < n; ++i)
        cacheOutQueues_.push_back(fnd::dispatch::serial("PixlodeImageCache.out"));
    fnd::file::createDirectories(diskCachePath_);
    memLimit_ = memoryLimitFromSettings();
}

PixlodeImageCache::~PixlodeImageCache() = default;

void PixlodeImageCache::observeApplication() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto self = this->self<PixlodeImageCache>();
    // Clear-memory requests, memory warnings and going to the background all drop the memory
    // cache; termination only prunes old files.
    center.observe(self, kClearMemoryNotification, &PixlodeImageCache::releaseMemory);
    center.observe(self, ui::kApplicationDidReceiveMemoryWarningNotification,
                   &PixlodeImageCache::releaseMemory);
    center.observe(self, ui::kApplicationDidEnterBackgroundNotification,
                   &PixlodeImageCache::releaseMemory);
    center.observe(self, ui::kApplicationWillTerminateNotification, &PixlodeImageCache::cleanDisk);
}

// Through clearMemory this also cancels the disk writes that have not started.
void PixlodeImageCache::releaseMemory() {
    clearMemory();
    // The system asks for memory back: the bitmaps kept for reuse go too.
    gfx::Image::releaseSpareMemory();
}

// Type 1 selects the chat folder and any other type the web folder. The folder is created before
// the switch; memory entries stay, and a write still queued uses the folder that is current when
// it runs.
void PixlodeImageCache::setImageCachePathType(int type) {
    std::string path = type == 1 ? local_picture::chat_folder() : local_picture::web_folder();
    fnd::file::createDirectories(path);
    std::lock_guard lock(mutex_);
    pathType_ = type;
    diskCachePath_ = std::move(path);
}

int PixlodeImageCache::imageCachePathType() const {
    std::lock_guard lock(mutex_);
    return pathType_;
}

std::string PixlodeImageCache::diskCachePath() const {
    return folder();
}

// Copied under the lock because setImageCachePathType may replace it from another thread.
std::string PixlodeImageCache::folder() const {
    std::lock_guard lock(mutex_);
    return diskCachePath_;
}

// Empty when local_picture::path gives no path; every caller then skips the file.
std::string PixlodeImageCache::cachePathForKey(const std::string& key) const {
    return local_picture::path(folder(), key).value_or("");
}

void PixlodeImageCache::storeImage_imageData_forKey_toDisk(const gfx::ImagePtr& image,
                                                           const std::string* data,
                                                           const std::string& key, bool toDisk) {
    // A null picture or an empty key stores nothing, in memory or on disk.
    if (!image || key.empty()) return;
    {
        std::lock_guard lock(mutex_);
        remember(key, image);
    }
    if (!toDisk) return;
    // The caller's bytes are copied now, since its pointer need not outlive the queued write.
    std::optional<std::string> bytes;
    if (data) bytes = *data;
    // Read at call time: a clearMemory or clearDisk after this call bumps it, and the write is
    // then skipped.
    const std::uint64_t generation = writeGeneration_.load();
    // Without bytes the picture itself goes with the write: memory may have let it go by the
    // time the write runs.
    cacheInQueue_->async([self = self<PixlodeImageCache>(), key, bytes = std::move(bytes),
                          image = data ? nullptr : image, generation] {
        self->writeFile(key, bytes ? &*bytes : nullptr, image, generation);
    });
}

void PixlodeImageCache::storeImage_forKey(const gfx::ImagePtr& image, const std::string& key) {
    storeImage_imageData_forKey_toDisk(image, nullptr, key, true);
}

void PixlodeImageCache::storeImage_forKey_toDisk(const gfx::ImagePtr& image, const std::string& key,
                                                 bool toDisk) {
    storeImage_imageData_forKey_toDisk(image, nullptr, key, toDisk);
}

// Runs on cacheInQueue_, one write at a time.
void PixlodeImageCache::writeFile(const std::string& key, const std::string* data,
                                  const gfx::ImagePtr& image, std::uint64_t generation) {
    // Cleared memory or a cleared disk cancels the writes that had not started.
    if (generation != writeGeneration_.load()) return;
    std::string path = cachePathForKey(key);
    if (path.empty()) return;
    // A cache file may be lost to a power cut, never seen half-written; it is fetched again.
    constexpr auto kCache = fnd::file::Durability::cache;
    if (data) {
        // Given bytes are stored as they came, without re-encoding.
        fnd::file::writeAtomic(path, *data, 0644, kCache);
        return;
    }
    // Otherwise the picture is stored as JPEG at quality 1.0; an empty encoding writes nothing.
    std::string jpeg = image ? image->encodeJPEG(1.0f) : std::string();
    if (!jpeg.empty()) fnd::file::writeAtomic(path, jpeg, 0644, kCache);
}

// Callers must hold mutex_. The old entry for the key goes first, so its bytes are not counted
// twice. A picture larger than the whole limit, for example 120 MB against 100 MB, then leaves the
// key with no entry at all.
void PixlodeImageCache::remember(const std::string& key, const gfx::ImagePtr& image) {
    forget(key);
    const std::uint64_t bytes = decodedBytes(image);
    // Keeping it would push out everything else and then itself.
    if (bytes > memLimit_) return;
    // The front of recent_ is the most recently used key. The entry keeps its list position so
    // recall can move it without a search.
    recent_.push_front(key);
    memCache_.emplace(key, Entry{image, bytes, recent_.begin()});
    memBytes_ += bytes;
    evictBeyondLimit();
}

gfx::ImagePtr PixlodeImageCache::recall(const std::string& key) {
    auto found = memCache_.find(key);
    if (found == memCache_.end()) return nullptr;
    // Moving the node keeps the stored iterator valid.
    recent_.splice(recent_.begin(), recent_, found->second.use);
    return found->second.image;
}

// Needs mutex_ held; a key that is not cached is ignored.
void PixlodeImageCache::forget(const std::string& key) {
    auto found = memCache_.find(key);
    if (found == memCache_.end()) return;
    memBytes_ -= found->second.bytes;
    recent_.erase(found->second.use);
    memCache_.erase(found);
}

void PixlodeImageCache::evictBeyondLimit() {
    // Drops the least recently used keys from the back. With a 10 MB limit holding 4 MB and 4 MB,
    // adding 4 MB gives 12 MB and evicts the oldest entry, leaving 8 MB.
    while (memBytes_ > memLimit_ && !recent_.empty())
        forget(recent_.back());
}

void PixlodeImageCache::setMemoryLimit(std::uint64_t bytes) {
    std::lock_guard lock(mutex_);
    memLimit_ = bytes;
    // Lowering the limit evicts at once.
    evictBeyondLimit();
}

std::uint64_t PixlodeImageCache::memoryLimit() const {
    std::lock_guard lock(mutex_);
    return memLimit_;
}

std::uint64_t PixlodeImageCache::memoryBytes() const {
    std::lock_guard lock(mutex_);
    return memBytes_;
}

bool PixlodeImageCache::isInMemory(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return memCache_.count(key) > 0;
}

// The file is read and decoded outside the lock, so two threads may load the same key; remember
// replaces the entry without double counting. Unlike the queued query, a picture read here is not
// force-decoded.
gfx::ImagePtr PixlodeImageCache::imageFromKey_fromDisk(const std::string& key, bool fromDisk) {
    if (key.empty()) return nullptr;
    {
        std::lock_guard lock(mutex_);
        if (auto cached = recall(key)) return cached;
    }
    if (!fromDisk) return nullptr;
    std::string path = cachePathForKey(key);
    if (path.empty()) return nullptr;
    gfx::ImagePtr image = pictureFromFile(path, key);
    if (!image) return nullptr;
    std::lock_guard lock(mutex_);
    remember(key, image);
    return image;
}

gfx::ImagePtr PixlodeImageCache::imageFromKey(const std::string& key) {
    return imageFromKey_fromDisk(key, true);
}

void PixlodeImageCache::queryDiskCacheForKey_delegate_userInfo(
    const std::string& key, const std::shared_ptr<PixlodeImageCacheDelegate>& delegate,
    std::any userInfo) {
    // A null delegate gets nothing. An empty key and a memory hit are answered at once on the
    // calling thread.
    if (!delegate) return;
    if (key.empty()) {
        delegate->imageCache_didNotFindImageForKey_userInfo(*this, key, userInfo);
        return;
    }
    gfx::ImagePtr cached;
    {
        std::lock_guard lock(mutex_);
        cached = recall(key);
    }
    if (cached) {
        delegate->imageCache_didFindImage_forKey_userInfo(*this, cached, key, userInfo);
        return;
    }
    std::string path = cachePathForKey(key);
    // Hashing the key picks the read queue, so requests for one key run in the order they were
    // made, while different keys can decode in parallel.
    auto& queue = cacheOutQueues_[std::hash<std::string>{}(key) % cacheOutQueues_.size()];
    queue->async([self = self<PixlodeImageCache>(), key, path, delegate,
                  userInfo = std::move(userInfo)]() mutable {
        gfx::ImagePtr image = path.empty() ? nullptr : pictureFromFile(path, key);
        if (image) {
            // Force-decoded on the read queue, keeping the file's picture when that fails.
            if (auto decoded = UIImage_ForceDecode::decodedImageWithImage(image)) image = decoded;
        }
        // Memory is updated and the delegate answered on the main thread; the closure holds the
        // cache and the delegate until then.
        fnd::dispatch::async_main([self, key, delegate, image, userInfo = std::move(userInfo)] {
            if (image) {
                {
                    std::lock_guard lock(self->mutex_);
                    self->remember(key, image);
                }
                delegate->imageCache_didFindImage_forKey_userInfo(*self, image, key, userInfo);
            } else {
                delegate->imageCache_didNotFindImageForKey_userInfo(*self, key, userInfo);
            }
        });
    });
}

// Removes the key from memory, then deletes the file at once on the calling thread rather than
// through the write queue.
void PixlodeImageCache::removeImageForKey_fromDisk(const std::string& key, bool fromDisk) {
    if (key.empty()) return;
    {
        std::lock_guard lock(mutex_);
        forget(key);
    }
    if (!fromDisk) return;
    std::string path = cachePathForKey(key);
    if (!path.empty()) fnd::file::removeAll(path);
}

void PixlodeImageCache::removeImageForKey(const std::string& key) {
    removeImageForKey_fromDisk(key, true);
}

void PixlodeImageCache::clearMemory() {
    // Bumped before the lock so writes still queued see the new value and skip; a write already
    // past its check still completes.
    ++writeGeneration_;
    std::lock_guard lock(mutex_);
    memCache_.clear();
    recent_.clear();
    memBytes_ = 0;
}

void PixlodeImageCache::clearDisk() {
    // The bump makes writes still queued skip, and the sync below returns only after they have
    // drained and the folder has been emptied and made again.
    ++writeGeneration_;
    std::string path = folder();
    // Behind the writes already running, so none lands in the new, empty folder.
    cacheInQueue_->sync([path] {
        fnd::file::removeAll(path);
        fnd::file::createDirectories(path);
    });
}

// Deletes files and links whose own modification time is at least kMaxAge seconds old; directories
// stay, even when emptied. Paths are gathered first so deleting does not disturb the walk. A walk
// error stops it early, and failed removals are passed over.
void PixlodeImageCache::cleanDisk() {
    namespace fs = std::filesystem;
    const double oldest = fnd::Clock::nowSeconds() - kMaxAge;
    std::error_code error;
    std::vector<fs::path> expired;
    for (fs::recursive_directory_iterator it(folder(), error), end; !error && it != end;
         it.increment(error)) {
        // A link to a folder is not skipped: lstat dates the link itself, and the link may be
        // removed as an entry.
        if (it->is_directory(error) && !it->is_symlink(error)) continue;
        auto time = entryTime(it->path());
        if (time && *time <= oldest) expired.push_back(it->path());
    }
    for (const auto& path : expired)
        fs::remove(path, error);
}

std::uint64_t PixlodeImageCache::getSize() const {
    return fnd::file::size(folder());
}

void PixlodeImageCache::waitForDiskQueues() {
    // An empty sync task returns only after everything queued before it on that queue has run;
    // answers already posted to the main thread are not waited for.
    cacheInQueue_->sync([] {});
    for (auto& queue : cacheOutQueues_)
        queue->sync([] {});
}

}  // namespace zorvan
