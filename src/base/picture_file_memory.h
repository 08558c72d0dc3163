#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "gfx/image.h"

namespace zorvan {

// Pictures made from files (decoded, perhaps scaled to the size they are drawn at), kept in
// memory by file and variant while the file keeps its modification time and length, so rows
// that show the same picture again need not decode it again. Beyond the capacity the least
// recently used go first. Safe on any thread.
class picture_file_memory {
  public:
    using Make = std::function<gfx::ImagePtr(const std::string& path)>;

    explicit picture_file_memory(std::size_t capacity) : capacity_(capacity) {}

    // The kept picture of the file and variant (e.g. a pixel size), else the one `make` gives,
    // kept when there is one. nullptr, without asking `make`, when the file is missing.
    gfx::ImagePtr picture(const std::string& path, const std::string& variant, const Make& make);

  private:
    struct Kept {
        gfx::ImagePtr image;
        double modified = 0;
        std::uint64_t bytes = 0;
        std::list<std::string>::iterator age;
    };
    using Map = std::map<std::string, Kept>;

    void forget(Map::iterator it);

    const std::size_t capacity_;
    std::mutex mutex_;
    Map pictures_;
    std::list<std::string> ages_;  // keys, most recently used first
};

}  // namespace zorvan
