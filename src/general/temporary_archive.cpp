/*
 * Reserves a unique zip path in the temporary folder by creating the file exclusively, trying
 * numbered suffixes until one is free.
 */
#include "general/temporary_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "fnd/file.h"
#include "fnd/sandbox.h"

namespace zorvan {

std::optional<temporary_archive::Reserved> temporary_archive::reserve(const std::string& prefix) {
    if (!fnd::file::isSafeName(prefix + ".zip")) return std::nullopt;
    std::string folder = fnd::Sandbox::tmp();
    if (!fnd::file::createDirectories(folder)) return std::nullopt;
    for (int n = 0; n < 10000; ++n) {
        std::string name = n == 0 ? prefix : prefix + "-" + std::to_string(n);
        std::string path = fnd::file::join(folder, name + ".zip");
        // With O_EXCL the open fails with EEXIST when the file exists, so two calls never get the
        // same name; with "x.zip" taken, the next try is "x-1.zip".
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return Reserved{path, name};
        }
        // Any error other than a taken name ends the search, and after 10000 taken names the
        // result is nullopt as well.
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace zorvan
