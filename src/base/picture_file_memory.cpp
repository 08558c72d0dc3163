#include "base/picture_file_memory.h"

#include "fnd/file.h"

namespace zorvan {

gfx::ImagePtr picture_file_memory::picture(const std::string& path, const std::string& variant,
                                           const Make& make) {
    if (path.empty()) return nullptr;
    const auto modified = fnd::file::modificationTime(path);
    if (!modified) return nullptr;
    const std::uint64_t bytes = fnd::file::size(path);
    // A file name holds no newline, so the key names one file and one variant.
    const std::string key = path + '\n' + variant;
    {
        std::lock_guard lock(mutex_);
        if (auto it = pictures_.find(key); it != pictures_.end()) {
            if (it->second.modified == *modified && it->second.bytes == bytes) {
                ages_.splice(ages_.begin(), ages_, it->second.age);
                return it->second.image;
            }
            forget(it);
        }
    }
    // Made outside the lock: decoding takes long, and two threads making the same picture at
    // once only waste a little work.
    auto image = make ? make(path) : nullptr;
    if (!image || capacity_ == 0) return image;
    std::lock_guard lock(mutex_);
    if (auto it = pictures_.find(key); it != pictures_.end()) forget(it);
    ages_.push_front(key);
    pictures_[key] = {image, *modified, bytes, ages_.begin()};
    while (pictures_.size() > capacity_)
        forget(pictures_.find(ages_.back()));
    return image;
}

void picture_file_memory::forget(Map::iterator it) {
    ages_.erase(it->second.age);
    pictures_.erase(it);
}

}  // namespace zorvan
