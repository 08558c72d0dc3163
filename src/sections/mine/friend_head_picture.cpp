/*
 * Maps a picture address to a file in the chat pictures folder, then loads that file or downloads
 * into it. path is the one naming rule shared by stored and download. download sends a request
 * only when no readable file exists, and it writes only after the answer passes the status, size
 * and picture checks.
 */
#include "sections/mine/friend_head_picture.h"

#include "fnd/file.h"
#include "net/http_client.h"
#include "service/local_picture.h"
#include "service/request_envelope.h"

namespace zorvan::friend_head_picture {

namespace {

// Anything this small is an error page or a broken file, not a picture.
constexpr std::size_t kSmallestPicture = 1000;
// The base timeout in seconds, adjusted by request_envelope::effective_timeout before use.
constexpr double kTimeoutSeconds = 30;

}  // namespace

std::optional<std::string> path(const std::string& url) {
    if (url.empty()) return std::nullopt;
    return local_picture::path(local_picture::chat_folder(), url);
}

gfx::ImagePtr stored(const std::string& url) {
    auto file = path(url);
    // No usable name or no file gives nullptr; otherwise the result of decoding the file is
    // returned as is.
    if (!file || !fnd::file::exists(*file)) return nullptr;
    return gfx::Image::fromFile(*file);
}

fetch_result download(const std::string& url) {
    auto file = path(url);
    if (!file) return fetch_result::failed;
    // An existing file that decodes counts as present and sends no request. One that does not
    // decode is removed and fetched again.
    if (fnd::file::exists(*file)) {
        if (gfx::Image::fromFile(*file)) return fetch_result::present;
        fnd::file::removeAll(*file);
    }
    auto request = net::Request::get(url);
    request.timeoutSeconds = request_envelope::effective_timeout(kTimeoutSeconds);
    auto response = net::HttpClient::shared().send(request);
    if (!response.ok() || response.status != 200) return fetch_result::failed;
    // The size check is strict: a body of exactly 1000 bytes fails.
    if (response.body.size() <= kSmallestPicture || !local_picture::is_picture(response.body))
        return fetch_result::failed;
    // The folder is created before the write; the result of the atomic write decides between
    // written and failed.
    fnd::file::createDirectories(local_picture::chat_folder());
    return fnd::file::writeAtomic(*file, response.body) ? fetch_result::written
                                                        : fetch_result::failed;
}

}  // namespace zorvan::friend_head_picture
