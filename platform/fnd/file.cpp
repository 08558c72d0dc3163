/*
 * POSIX file helpers. Removal and size walks run relative to an open parent folder, using fstatat
 * with AT_SYMLINK_NOFOLLOW and openat with O_NOFOLLOW, so a link is handled as an entry and never
 * entered. removeContents and sizeAt recurse this way. Writes go to a temporary file in the same
 * folder that is renamed over the target, with the file and the folder optionally fsynced. Fd
 * closes descriptors on every return. The path helpers strip trailing slashes before splitting.
 */
#include "fnd/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace fnd::file {

namespace {

namespace fs = std::filesystem;

// Closes a descriptor on every path out of a function.
class Fd {
  public:
    // -1 means no descriptor. release() hands ownership to something else, such as a DIR stream
    // that closedir will close.
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// A lone "/" is kept, so "a//" becomes "a" while "/" stays "/".
std::string stripTrailingSlashes(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// Removes every entry of the open folder `dirFd`, then nothing else. The folder's entries are
// reached through descriptors opened with O_NOFOLLOW, so a link swapped in during the walk is
// unlinked, never entered.
bool removeContents(int dirFd) {
    // closedir closes the descriptor it was given, so the walk uses a duplicate and dirFd stays
    // open for the fstatat and unlinkat calls below. If fdopendir fails, walker still closes the
    // duplicate.
    Fd walker(::dup(dirFd));
    if (walker.get() < 0) return false;
    DIR* dir = ::fdopendir(walker.get());
    if (!dir) return false;
    walker.release();
    // All names are gathered and the stream is closed before anything is removed, so removals
    // never disturb the readdir walk.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);

    bool ok = true;
    for (const std::string& name : names) {
        struct stat st;
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry that has vanished in the meantime counts as removed.
            if (errno != ENOENT) ok = false;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) ok = false;
            continue;
        }
        Fd child(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (child.get() < 0) {
            // Replaced by a link or a file since fstatat: remove it as an entry.
            if (errno == ELOOP || errno == ENOTDIR) {
                if (::unlinkat(dirFd, name.c_str(), 0) != 0 && errno != ENOENT) ok = false;
            } else if (errno != ENOENT) {
                ok = false;
            }
            continue;
        }
        // The contents go first so the folder is empty for AT_REMOVEDIR. A failure in a child
        // leaves ok false, but the remaining siblings are still tried.
        if (!removeContents(child.get())) ok = false;
        if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) ok = false;
    }
    return ok;
}

// Stat failures count as 0. A link counts its own st_size, and other non-regular entries such as
// devices count 0.
std::uint64_t sizeAt(int dirFd, const char* name) {
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    if (!S_ISDIR(st.st_mode)) return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? st.st_size : 0;
    Fd child(::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (child.get() < 0) return 0;
    DIR* dir = ::fdopendir(child.get());
    if (!dir) return 0;
    // The DIR stream now owns the descriptor and closes it. The recursion below uses fd while the
    // stream is still open.
    int fd = child.release();
    std::uint64_t total = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (std::string_view(entry->d_name) == "." || std::string_view(entry->d_name) == "..")
            continue;
        total += sizeAt(fd, entry->d_name);
    }
    ::closedir(dir);
    return total;
}

// Retries after EINTR and loops over short writes until every byte is written.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Flushing the folder makes a preceding rename in it durable. Open and fsync errors are ignored.
void syncFolder(const std::string& folder) {
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

// lstat counts a dangling link as existing, while isDirectory below uses stat, so a link to a
// folder counts as a directory.
bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isSymlink(const std::string& path) {
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool createDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The result comes from isDirectory, not the error code, so an existing folder gives true and
    // a file at the path gives false.
    return isDirectory(path);
}

bool removeAll(const std::string& path) {
    std::string p = stripTrailingSlashes(path);
    std::string name = lastComponent(p);
    // Refuses root and names "." or "..", which would reach the current or parent folder. For
    // example, "a/.." is refused.
    if (p.empty() || p == "/" || name == "." || name == "..") return false;
    std::string folder = parent(p);
    Fd parentFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A missing parent means there is nothing to remove, which counts as success.
    if (parentFd.get() < 0) return errno == ENOENT;
    struct stat st;
    if (::fstatat(parentFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parentFd.get(), name.c_str(), 0) == 0 || errno == ENOENT;
    // O_NOFOLLOW catches an entry replaced by a link after fstatat. Such an entry is unlinked
    // instead of entered.
    Fd dir(::openat(parentFd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return ::unlinkat(parentFd.get(), name.c_str(), 0) == 0 || errno == ENOENT;
        return errno == ENOENT;
    }
    bool ok = removeContents(dir.get());
    // The folder's own removal is attempted even when part of its contents failed, and both must
    // succeed.
    return (::unlinkat(parentFd.get(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) && ok;
}

std::uint64_t size(const std::string& path) {
    std::string p = stripTrailingSlashes(path);
    if (p.empty()) return 0;
    // Root cannot be split into a parent and a name, so it is measured by absolute path.
    if (p == "/") return sizeAt(AT_FDCWD, "/");
    std::string folder = parent(p);
    Fd parentFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (parentFd.get() < 0) return 0;
    return sizeAt(parentFd.get(), lastComponent(p).c_str());
}

// An unopenable folder returns an empty list, the same as an empty folder.
std::vector<std::string> list(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> read(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    std::string bytes;
    // The size is used as a capacity hint only for regular files. Reading always continues until
    // end of file.
    if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

bool writeAtomic(const std::string& path, std::string_view bytes, int mode, Durability durability) {
    std::string name = lastComponent(path);
    if (!isSafeName(name)) return false;
    std::string folder = parent(path);
    // The temporary file sits in the same folder so the rename stays on one file system. For
    // example, "/d/f" gives "/d/.f.tmp-XXXXXX", and mkostemp fills in the Xs.
    std::string temp = join(folder.empty() ? "." : folder, "." + name + ".tmp-XXXXXX");
    // mkstemp creates the file with mode 0600, so a secret is never readable by others while
    // it is being written; the final mode is set before the rename makes it visible.
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    const bool durable = durability == Durability::durable;
    // Steps short-circuit in order: write, then set the mode, then fsync when durable.
    bool ok = writeAll(fd.get(), bytes) && ::fchmod(fd.get(), static_cast<mode_t>(mode)) == 0 &&
              (!durable || ::fsync(fd.get()) == 0);
    // close is checked because some write errors appear only when closing. release stops Fd from
    // closing the descriptor a second time.
    ok = ::close(fd.release()) == 0 && ok;
    // On any failure the temporary file is unlinked and the target is left as it was.
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    if (durable) syncFolder(folder);
    return true;
}

bool copy(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || exists(to) || !exists(from)) return false;
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        // `to` was checked to be absent, so this removes the partial copy.
        removeAll(to);
        return false;
    }
    return true;
}

bool move(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || exists(to) || !exists(from)) return false;
    // RENAME_NOREPLACE makes the kernel refuse an existing target atomically. EINVAL, for a file
    // system without the flag, falls back to a plain rename.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EINVAL && ::rename(from.c_str(), to.c_str()) == 0) return true;
    // Only EXDEV, a move across file systems, goes on to copy and remove.
    if (errno != EXDEV) return false;
    // Another file system: copy, then remove the original only once the copy is complete.
    if (!copy(from, to)) return false;
    return removeAll(from);
}

std::optional<std::string> setAsideUnreadable(const std::string& path) {
    // Tries suffixes 1 to 999 and stops at the first free name, whether or not the move then
    // succeeds.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".unreadable-" + std::to_string(n);
        if (exists(aside)) continue;
        if (move(path, aside)) return aside;
        break;
    }
    return std::nullopt;
}

std::optional<double> modificationTime(const std::string& path) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Combines seconds and nanoseconds. stat follows links, so a link reports its target's time.
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
}

// Leaves exactly one slash at the seam: "a/" with "/b" gives "a/b", and "a" with "b" gives "a/b".
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    std::string result = folder;
    if (result.back() == '/') {
        if (name.front() == '/') result.pop_back();
    } else if (name.front() != '/') {
        result += '/';
    }
    return result + name;
}

// "a/b/" gives "b", and a path without a slash is returned whole.
std::string lastComponent(const std::string& path) {
    std::string p = stripTrailingSlashes(path);
    if (p == "/") return p;
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// "a/b" gives "a", "/a" gives "/", "a" gives "", and "a//b" gives "a".
std::string parent(const std::string& path) {
    std::string p = stripTrailingSlashes(path);
    if (p == "/") return p;
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return stripTrailingSlashes(p.substr(0, slash));
}

std::string extension(const std::string& path) {
    std::string name = lastComponent(path);
    auto dot = name.rfind('.');
    // ".bashrc" and "a." have no extension, and "x.tar.gz" gives "gz".
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "";
    return name.substr(dot + 1);
}

bool isSafeName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The `<=` also checks the empty component after a trailing slash. "a/../b" is rejected, while
    // "a..b" passes.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> makeTemporary(const std::string& folder, const std::string& prefix) {
    if (prefix.find('/') != std::string::npos || prefix.find('\0') != std::string::npos)
        return std::nullopt;
    std::string path =
        join(folder.empty() ? "." : folder, (prefix.empty() ? "tmp" : prefix) + "-XXXXXX");
    // The descriptor closes on return, but the empty file stays on disk for the caller.
    Fd fd(::mkostemp(path.data(), O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    return path;
}

}  // namespace fnd::file
