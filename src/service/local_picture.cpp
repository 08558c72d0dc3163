#include "service/local_picture.h"

#include "fnd/file.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "gfx/image.h"

namespace zorvan {

namespace {

bool isVoice(std::string_view bytes) {
    if (bytes.size() < 4) return false;
    if (bytes.substr(0, 4) == "OggS" || bytes.substr(0, 3) == "ID3") return true;
    // An MPEG audio frame header: eleven set sync bits.
    auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
    return b0 == 0xFF && (b1 & 0xE0) == 0xE0;
}

}  // namespace

std::string local_picture::name(const std::string& url) {
    // Slashes and colons become dots: one flat file name per address.
    return fnd::str::replace(fnd::str::replace(url, "/", "."), ":", ".");
}

std::optional<std::string> local_picture::path(const std::string& folder, const std::string& url) {
    std::string fileName = name(url);
    // A file name longer than the file system allows could never be written or found.
    if (!fnd::file::isSafeName(fileName) || fileName.size() > 255) return std::nullopt;
    return fnd::file::join(folder, fileName);
}

std::string local_picture::chat_folder() {
    return fnd::Sandbox::documentsPath(kChatFolder);
}
std::string local_picture::web_folder() {
    return fnd::Sandbox::documentsPath(kWebFolder);
}

gfx::ImagePtr local_picture::decode_whole(std::string_view bytes, float scale) {
    gfx::DecodeOptions options;
    options.scale = scale;
    options.requireComplete = true;
    return gfx::Image::decode(bytes, options);
}

bool local_picture::is_picture(std::string_view bytes) {
    return decode_whole(bytes) != nullptr;
}

bool local_picture::is_picture_or_voice(std::string_view bytes) {
    return is_picture(bytes) || isVoice(bytes);
}

}  // namespace zorvan
