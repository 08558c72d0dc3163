#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fnd/dispatch.h"
#include "fnd/object.h"
#include "gfx/image.h"

namespace zorvan {

class PixlodeImageCache;

// Answers of a cache query; both optional.
class PixlodeImageCacheDelegate {
  public:
    virtual ~PixlodeImageCacheDelegate() = default;
    virtual void imageCache_didFindImage_forKey_userInfo(PixlodeImageCache&, const gfx::ImagePtr&,
                                                         const std::string& /*key*/,
                                                         const std::any& /*userInfo*/) {}
    virtual void imageCache_didNotFindImageForKey_userInfo(PixlodeImageCache&,
                                                           const std::string& /*key*/,
                                                           const std::any& /*userInfo*/) {}
};

// Decoded pictures in memory and their files on disk, by key (the picture's address). The disk
// part is one of the two Documents picture folders, shared with the picture client: a key's
// file carries the local picture name. Files are written on one serial queue and read and
// decoded on a few (kReadQueues), a key always on the same one so its answers keep their
// order; answers come back on the main thread. Memory is guarded, so lookups are safe from
// any thread. The memory part holds at most a set number of decoded bytes (settings
// "pictures"/"memory_cache_mb", 64 MB by default); beyond it the least recently used pictures
// go first, and a single picture larger than the whole limit is not kept.
class PixlodeImageCache : public fnd::Object {
  public:
    static std::shared_ptr<PixlodeImageCache> sharedImageCache();
    // Drops the shared instance (tests).
    static void releaseSharedImageCache();

    PixlodeImageCache();
    ~PixlodeImageCache() override;

    // 1 chooses the chat pictures folder, any other value the web pictures folder (created when
    // missing). One folder for the whole process: the last caller decides.
    void setImageCachePathType(int type);
    int imageCachePathType() const;
    std::string diskCachePath() const;
    // The file of a key; "" when the key makes no safe file name.
    std::string cachePathForKey(const std::string& key) const;

    // An empty key or no picture does nothing. `data`, when given, is written unchanged;
    // otherwise the picture is written as JPEG.
    void storeImage_imageData_forKey_toDisk(const gfx::ImagePtr& image, const std::string* data,
                                            const std::string& key, bool toDisk);
    void storeImage_forKey(const gfx::ImagePtr& image, const std::string& key);
    void storeImage_forKey_toDisk(const gfx::ImagePtr& image, const std::string& key, bool toDisk);

    // From memory, else (when asked) the file, read on the calling thread.
    gfx::ImagePtr imageFromKey_fromDisk(const std::string& key, bool fromDisk);
    gfx::ImagePtr imageFromKey(const std::string& key);
    // Answers from memory before returning, or from the file later on the main thread.
    void queryDiskCacheForKey_delegate_userInfo(
        const std::string& key, const std::shared_ptr<PixlodeImageCacheDelegate>& delegate,
        std::any userInfo);

    void removeImageForKey_fromDisk(const std::string& key, bool fromDisk);
    void removeImageForKey(const std::string& key);
    // Empties memory and drops the file writes that have not started. The bitmaps let go are
    // kept for the pictures decoded next; a memory warning, the move to the background or the
    // clear-memory notification gives them back to the system as well.
    void clearMemory();
    // Drops pending writes and empties the folder.
    void clearDisk();
    // Deletes the folder's files modified seven days or more before now.
    void cleanDisk();
    std::uint64_t getSize() const;

    // Waits until the queued file reads and writes have run (tests, benchmarks).
    void waitForDiskQueues();

    // The most decoded bytes kept in memory; lowering it evicts at once.
    void setMemoryLimit(std::uint64_t bytes);
    std::uint64_t memoryLimit() const;
    // Decoded bytes now kept in memory.
    std::uint64_t memoryBytes() const;
    // Whether memory holds the key's picture; unlike a lookup, it does not count as a use.
    bool isInMemory(const std::string& key) const;

    static constexpr double kMaxAge = 604800;
    static constexpr std::uint64_t kDefaultMemoryLimit = 64ull << 20;
    // Decoding a picture takes far longer than reading its file: several decode side by side,
    // at most this many and no more than the processors the process may use.
    static constexpr int kReadQueues = 4;

  private:
    struct Entry {
        gfx::ImagePtr image;
        std::uint64_t bytes = 0;
        std::list<std::string>::iterator use;  // its place in recent_
    };

    void observeApplication();
    void releaseMemory();
    std::string folder() const;
    void writeFile(const std::string& key, const std::string* data, const gfx::ImagePtr& image,
                   std::uint64_t generation);
    // With mutex_ held: keeps the picture as the most recently used and evicts beyond the limit.
    void remember(const std::string& key, const gfx::ImagePtr& image);
    // With mutex_ held: the kept picture, now the most recently used; nullptr when none.
    gfx::ImagePtr recall(const std::string& key);
    void forget(const std::string& key);
    void evictBeyondLimit();

    mutable std::mutex mutex_;
    std::map<std::string, Entry> memCache_;
    std::list<std::string> recent_;  // keys, most recently used first
    std::uint64_t memBytes_ = 0;
    std::uint64_t memLimit_ = kDefaultMemoryLimit;
    int pathType_ = 0;
    std::string diskCachePath_;
    std::shared_ptr<fnd::dispatch::Queue> cacheInQueue_;
    std::vector<std::shared_ptr<fnd::dispatch::Queue>> cacheOutQueues_;
    // Writes queued under an older generation were cancelled.
    std::atomic<std::uint64_t> writeGeneration_{0};
};

// A picture made from file or download bytes: scale 2 when "@2x." is within the five characters
// that start eight before the end of the key, else 1.
float pixlodeScaleForKey(const std::string& key);

}  // namespace zorvan
