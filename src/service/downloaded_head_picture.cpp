#include "service/downloaded_head_picture.h"

#include "base/picture_file_memory.h"
#include "fnd/file.h"
#include "service/local_picture.h"

namespace zorvan {

namespace {

// Enough for the rows of two lists on screen and the pages next to them.
constexpr std::size_t kKeptPictures = 96;

}  // namespace

gfx::ImagePtr downloaded_head_picture(const std::string& url) {
    if (url.empty()) return nullptr;
    const auto file = local_picture::path(local_picture::web_folder(), url);
    if (!file) return nullptr;
    static picture_file_memory memory(kKeptPictures);
    return memory.picture(*file, "",
                          [](const std::string& path) { return gfx::Image::fromFile(path); });
}

bool head_picture_missing(const std::string& url) {
    if (url.empty()) return false;
    const auto file = local_picture::path(local_picture::web_folder(), url);
    return file && !fnd::file::exists(*file);
}

}  // namespace zorvan
