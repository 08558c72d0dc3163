#include "service/web_package_installer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "fnd/file.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/notification_center.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "net/http_client.h"
#include "service/web_service_origin.h"

namespace zorvan {

namespace {

using Outcome = web_package_installer::Outcome;

// A folder that removes itself with everything in it.
class TemporaryFolder {
  public:
    explicit TemporaryFolder(const std::string& parent) {
        if (!fnd::file::createDirectories(parent)) return;
        std::string pattern = fnd::file::join(parent, ".web-package-XXXXXX");
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TemporaryFolder() {
        if (!path_.empty()) fnd::file::removeAll(path_);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A uniquely named archive in the temporary folder, removed whatever happens.
class TemporaryArchive {
  public:
    TemporaryArchive() {
        fnd::file::createDirectories(fnd::Sandbox::tmp());
        std::string pattern = fnd::file::join(fnd::Sandbox::tmp(), "web-package-XXXXXX.zip");
        int fd = ::mkstemps(pattern.data(), 4);
        if (fd < 0) return;
        fd_ = fd;
        path_ = pattern;
    }
    ~TemporaryArchive() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryArchive(const TemporaryArchive&) = delete;
    TemporaryArchive& operator=(const TemporaryArchive&) = delete;
    const std::string& path() const { return path_; }
    bool write(const std::string& bytes) {
        if (fd_ < 0) return false;
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return ::close(std::exchange(fd_, -1)) == 0;
    }

  private:
    int fd_ = -1;
    std::string path_;
};

bool isRegularFile(const std::string& path) {
    struct stat s {};
    return ::lstat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// The tree at `from` again at `to` (which does not exist yet): folders made, files hard-linked
// (copied where a link cannot be made), links made again, never followed.
bool linkTree(const std::string& from, const std::string& to) {
    struct stat s {};
    if (::lstat(from.c_str(), &s) != 0) return false;
    if (S_ISDIR(s.st_mode)) {
        if (::mkdir(to.c_str(), 0755) != 0) return false;
        for (const std::string& name : fnd::file::list(from))
            if (!linkTree(fnd::file::join(from, name), fnd::file::join(to, name))) return false;
        return true;
    }
    if (S_ISLNK(s.st_mode)) {
        std::string target(static_cast<std::size_t>(s.st_size) + 1, '\0');
        ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0) return false;
        target.resize(static_cast<std::size_t>(n));
        return ::symlink(target.c_str(), to.c_str()) == 0;
    }
    if (!S_ISREG(s.st_mode)) return true;  // nothing else belongs in the package folder
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    auto bytes = fnd::file::read(from);
    return bytes && fnd::file::writeAtomic(to, *bytes);
}

// Puts the folder `next` in the place of `destination` in one step: exchanged with the old
// one (which is left at `next`), or renamed when there was none.
bool swapIn(const std::string& next, const std::string& destination) {
    if (::renameat2(AT_FDCWD, next.c_str(), AT_FDCWD, destination.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno == ENOENT) return ::rename(next.c_str(), destination.c_str()) == 0;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot exchange: the old folder steps aside for a moment.
    const std::string aside = next + ".old";
    if (::rename(destination.c_str(), aside.c_str()) != 0) return false;
    if (::rename(next.c_str(), destination.c_str()) == 0) return true;  // the old goes with staging
    ::rename(aside.c_str(), destination.c_str());
    return false;
}

// Drops the manifest's entries for addresses of other origins than the service's own (a package
// may not stand in for another site) and writes it again when it lost any.
bool keepServiceEntries(nlohmann::json& manifest, const std::string& folder) {
    nlohmann::json& table = manifest["cacheTable"];
    std::size_t dropped = 0;
    for (auto entry = table.begin(); entry != table.end();) {
        if (web_service_origin::is_service_address(entry.key())) {
            ++entry;
        } else {
            entry = table.erase(entry);
            ++dropped;
        }
    }
    if (dropped == 0) return true;
    fnd::log::warn("web package: %@ entries for other sites left out", std::to_string(dropped));
    return fnd::file::writeAtomic(fnd::file::join(folder, web_package_installer::kManifestName),
                                  manifest.dump());
}

}  // namespace

web_package_installer::Limits web_package_installer::default_limits() {
    return Limits{};
}

std::optional<std::string> web_package_installer::safe_file_name(const std::string& name) {
    auto path = zip_extractor::safeEntryPath(name);
    if (!path || path->empty() || name.back() == '/') return std::nullopt;
    return path;
}

std::optional<nlohmann::json> web_package_installer::checked_manifest(const std::string& folder) {
    auto bytes = fnd::file::read(fnd::file::join(folder, kManifestName));
    if (!bytes) return std::nullopt;
    auto manifest = fnd::json::parse(*bytes);
    if (!manifest || !manifest->is_object()) return std::nullopt;
    auto version = manifest->find("currentVer");
    if (version == manifest->end() || !(version->is_string() || version->is_number()) ||
        fnd::json::textValue(*version).empty())
        return std::nullopt;
    auto table = manifest->find("cacheTable");
    if (table == manifest->end() || !table->is_object()) return std::nullopt;
    for (const auto& [address, name] : table->items()) {
        if (!name.is_string()) return std::nullopt;
        auto path = safe_file_name(name.get<std::string>());
        if (!path || !isRegularFile(fnd::file::join(folder, *path))) {
            fnd::log::warn("web package: the manifest names a file the package lacks");
            return std::nullopt;
        }
    }
    return manifest;
}

web_package_installer::Outcome web_package_installer::install_archive(
    const std::string& archivePath, const std::string& destination, const Limits& limits) {
    TemporaryFolder staging(fnd::file::parent(destination));
    if (staging.path().empty()) return Outcome::WriteFailed;
    const std::string unpacked = fnd::file::join(staging.path(), "package");
    switch (zip_extractor::extract(archivePath, unpacked, true, limits.unpacked)) {
        case zip_extractor::Result::Ok:
            break;
        case zip_extractor::Result::TooLarge:
            return Outcome::TooLarge;
        case zip_extractor::Result::WriteFailed:
            return Outcome::WriteFailed;
        default:
            return Outcome::BadArchive;
    }
    auto manifest = checked_manifest(unpacked);
    if (!manifest) return Outcome::BadManifest;
    if (!keepServiceEntries(*manifest, unpacked)) return Outcome::WriteFailed;
    // The new folder is made whole beside the old one (its other files linked in, the
    // package's over them) and swapped in with one rename: an install cut short anywhere
    // leaves the old package as it was, and a reader never sees half of each.
    const std::string next = fnd::file::join(staging.path(), "next");
    struct stat old {};
    if (::lstat(destination.c_str(), &old) == 0) {
        if (!S_ISDIR(old.st_mode) || !linkTree(destination, next)) return Outcome::WriteFailed;
        if (!zip_extractor::moveInto(unpacked, next, true)) return Outcome::WriteFailed;
    } else if (::rename(unpacked.c_str(), next.c_str()) != 0) {
        return Outcome::WriteFailed;
    }
    if (!swapIn(next, destination)) return Outcome::WriteFailed;
    fnd::NotificationCenter::defaultCenter().post(kInstalledNotification);
    return Outcome::Installed;
}

web_package_installer::Outcome web_package_installer::install_from_url(
    const std::string& url, const std::string& destination, double timeoutSeconds,
    const Limits& limits) {
    if (!fnd::str::hasPrefix(url, "https://")) return Outcome::NotHttps;
    if (!web_service_origin::is_service_address(url)) return Outcome::ForeignHost;
    auto request = net::Request::get(url);
    request.timeoutSeconds = timeoutSeconds;
    const net::Response response = net::HttpClient::shared().send(request);
    if (!response.ok() || response.status != 200 || response.body.empty())
        return Outcome::DownloadFailed;
    if (response.body.size() > limits.maxDownloadBytes) return Outcome::TooLarge;
    TemporaryArchive archive;
    if (archive.path().empty() || !archive.write(response.body)) return Outcome::WriteFailed;
    return install_archive(archive.path(), destination, limits);
}

}  // namespace zorvan
