/*
 * Reserves and finalizes zip paths in the sandbox's temporary folder. unique claims a free name by
 * creating that file exclusively and is then written straight into it. replacing writes to a
 * hidden staging file that finish renames over the final name. finish takes effect once, called by
 * the user or else by the destructor, and removes what was written when the archive is not
 * complete.
 */
#include "base/temporary_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "fnd/file.h"
#include "fnd/sandbox.h"

namespace zorvan {

namespace {

// The temporary folder, made when missing; "" when the prefix is no plain file name.
std::string folderFor(const std::string& prefix) {
    if (!fnd::file::isSafeName(prefix + ".zip")) return "";
    std::string folder = fnd::Sandbox::tmp();
    return fnd::file::createDirectories(folder) ? folder : "";
}

}  // namespace

std::optional<temporary_archive> temporary_archive::unique(const std::string& prefix) {
    std::string folder = folderFor(prefix);
    if (folder.empty()) return std::nullopt;
    // Tries "<prefix>.zip", then "-1" up to "-9999"; EEXIST moves on to the next number, and any
    // other error from open ends the search.
    for (int n = 0; n < 10000; ++n) {
        std::string name = n == 0 ? prefix : prefix + "-" + std::to_string(n);
        std::string path = fnd::file::join(folder, name + ".zip");
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return temporary_archive(path, path, name);
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<temporary_archive> temporary_archive::replacing(const std::string& prefix) {
    std::string folder = folderFor(prefix);
    if (folder.empty()) return std::nullopt;
    // A hidden staging name in the same folder, so the final rename is atomic.
    auto staging = fnd::file::makeTemporary(folder, "." + prefix + ".zip");
    if (!staging) return std::nullopt;
    return temporary_archive(fnd::file::join(folder, prefix + ".zip"), *staging, prefix);
}

temporary_archive::temporary_archive(temporary_archive&& other) noexcept
    : path_(std::move(other.path_)),
      writePath_(std::move(other.writePath_)),
      name_(std::move(other.name_)),
      finished_(other.finished_) {
    // The moved-from object counts as finished, so its destructor leaves the file alone.
    other.finished_ = true;
}

temporary_archive::~temporary_archive() {
    if (!finished_) finish(false);
}

std::string temporary_archive::finish(bool written) {
    if (finished_) return "";
    finished_ = true;
    // For unique the two paths are equal, so nothing is renamed; a failed rename falls through and
    // removes the staging file.
    if (written && (writePath_ == path_ || std::rename(writePath_.c_str(), path_.c_str()) == 0))
        return path_;
    fnd::file::removeAll(writePath_);
    return "";
}

}  // namespace zorvan
