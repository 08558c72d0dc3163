#include "UtilityTableControl/downloaded_head_picture.h"

#include "fnd/file.h"
#include "service/local_picture.h"

namespace zorvan {

gfx::ImagePtr downloaded_head_picture(const std::string& url) {
    if (url.empty()) return nullptr;
    const auto file = local_picture::path(local_picture::web_folder(), url);
    if (!file || !fnd::file::exists(*file)) return nullptr;
    return gfx::Image::fromFile(*file);
}

bool head_picture_missing(const std::string& url) {
    if (url.empty()) return false;
    const auto file = local_picture::path(local_picture::web_folder(), url);
    return file && !fnd::file::exists(*file);
}

}  // namespace zorvan
