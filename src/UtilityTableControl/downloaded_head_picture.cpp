/*
 * Loads head pictures already downloaded to the web picture folder, backed by one in-process
 * memory of up to 96 decoded images keyed by file path. Each lookup maps the URL to a path and
 * reads the file's modification time and size. A kept image is reused only when both match;
 * otherwise the file is decoded and remembered. Eviction drops the least recently used entry,
 * tracked by a list whose iterators the map entries hold, and one mutex guards both containers.
 */
#include "UtilityTableControl/downloaded_head_picture.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>

#include "fnd/file.h"
#include "service/local_picture.h"

namespace zorvan {

namespace {

// Enough for the rows of two lists on screen and the pages next to them.
constexpr std::size_t kKeptPictures = 96;

class HeadPictureMemory {
  public:
    gfx::ImagePtr recall(const std::string& path, double modified, std::uint64_t bytes) {
        std::lock_guard lock(mutex_);
        auto it = pictures_.find(path);
        if (it == pictures_.end()) return nullptr;
        // A changed time or size means the file was rewritten, so the stale image is dropped and
        // the caller decodes again.
        if (it->second.modified != modified || it->second.bytes != bytes) {
            forget(it);
            return nullptr;
        }
        // splice moves the node to the front without invalidating the iterator stored in Kept.
        ages_.splice(ages_.begin(), ages_, it->second.age);
        return it->second.image;
    }
    void remember(const std::string& path, double modified, std::uint64_t bytes,
                  gfx::ImagePtr image) {
        std::lock_guard lock(mutex_);
        if (auto it = pictures_.find(path); it != pictures_.end()) forget(it);
        ages_.push_front(path);
        pictures_[path] = {std::move(image), modified, bytes, ages_.begin()};
        // With 96 kept, adding a 97th drops the entry at the back of the list, the one used
        // longest ago.
        while (pictures_.size() > kKeptPictures)
            forget(pictures_.find(ages_.back()));
    }

  private:
    struct Kept {
        gfx::ImagePtr image;
        double modified = 0;
        std::uint64_t bytes = 0;
        // Points at this path's node in ages_, so forget and recall reach it without a search.
        std::list<std::string>::iterator age;
    };
    void forget(std::map<std::string, Kept>::iterator it) {
        ages_.erase(it->second.age);
        pictures_.erase(it);
    }

    std::mutex mutex_;
    std::map<std::string, Kept> pictures_;
    std::list<std::string> ages_;  // most recently used first
};

HeadPictureMemory& headPictureMemory() {
    static HeadPictureMemory memory;
    return memory;
}

}  // namespace

gfx::ImagePtr downloaded_head_picture(const std::string& url) {
    if (url.empty()) return nullptr;
    const auto file = local_picture::path(local_picture::web_folder(), url);
    if (!file) return nullptr;
    const auto modified = fnd::file::modificationTime(*file);
    if (!modified) return nullptr;
    const std::uint64_t bytes = fnd::file::size(*file);
    if (auto kept = headPictureMemory().recall(*file, *modified, bytes)) return kept;
    auto image = gfx::Image::fromFile(*file);
    // A failed decode is not remembered, so the next call reads the file again.
    if (image) headPictureMemory().remember(*file, *modified, bytes, image);
    return image;
}

// True only when the URL maps to a path and no file exists there. An empty or unmappable URL
// counts as not missing.
bool head_picture_missing(const std::string& url) {
    if (url.empty()) return false;
    const auto file = local_picture::path(local_picture::web_folder(), url);
    return file && !fnd::file::exists(*file);
}

}  // namespace zorvan
