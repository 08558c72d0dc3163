/*
 * Unpacks a minizip archive in three steps. checkLimits first sums the declared entry count and
 * sizes against the limits. extractAll then walks the entries again, vets each through
 * checkedEntry and safeEntryPath, and writes files with extractFile under a mkdtemp staging folder
 * beside the destination. Only after every entry succeeds is the staged tree renamed onto the
 * destination or merged into it by mergeInto. Archive closes the minizip handle on every return
 * path, and removeAll runs on the staging folder at the end in every case once it exists.
 */
#include "base/zip_extractor.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fnd/file.h"
#include "fnd/log.h"

namespace zorvan {

namespace {

using Result = zip_extractor::Result;

// The "made by" hosts whose external attributes carry a Unix mode in their upper half.
constexpr unsigned kHostUnix = 3;
constexpr unsigned kHostMac = 19;
// DOS attribute bit marking a folder, tested in the low bits of the external attributes alongside
// a trailing '/' in the name.
constexpr unsigned long kDosDirectory = 0x10;

// What checkedEntry hands on: the path as safeEntryPath returned it ("" for the destination
// itself) and whether it is a folder, judged from the name, the DOS bit or the Unix mode.
struct Entry {
    std::string path;  // relative, normalised
    bool directory = false;
};

// Owns the minizip handle for one extract call. A null handle after construction means the file
// could not be opened, and copying is deleted so the handle is closed exactly once.
class Archive {
  public:
    explicit Archive(const std::string& path) : file_(unzOpen64(path.c_str())) {}
    ~Archive() {
        if (file_) unzClose(file_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    unzFile get() const { return file_; }

  private:
    unzFile file_;
};

// Reads and checks the current entry. Refuses names that escape, links and special files.
std::optional<Entry> checkedEntry(unzFile file, Result* failure) {
    unz_file_info64 info{};
    // The first call reads only the header to learn the name length. The second call fills a
    // buffer sized from it, plus one byte for the terminator.
    if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        *failure = Result::CorruptArchive;
        return std::nullopt;
    }
    std::vector<char> name(info.size_filename + 1, '\0');
    if (unzGetCurrentFileInfo64(file, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
        *failure = Result::CorruptArchive;
        return std::nullopt;
    }
    // The view takes the declared length, not the terminator, so a NUL inside the name reaches
    // safeEntryPath and is refused there.
    std::string_view raw(name.data(), info.size_filename);
    *failure = Result::RefusedEntry;
    // failure is set to RefusedEntry before the refusals below, so every nullopt from here on
    // reports a refused entry; only the two read errors above report corruption.
    auto path = zip_extractor::safeEntryPath(raw);
    if (!path) {
        fnd::log::warn("zip: refused entry name");
        return std::nullopt;
    }
    // safeEntryPath refuses an empty name, so raw is not empty here and back() is valid. "docs/"
    // is a folder by its slash, and "docs" with attribute bit 0x10 set is a folder too.
    Entry entry{*path, raw.back() == '/' || (info.external_fa & kDosDirectory) != 0};
    // The high byte of version-made-by names the host. For example, 0x031E gives host 3, whose
    // upper 16 external bits hold a Unix st_mode.
    unsigned host = (info.version >> 8) & 0xff;
    if (host == kHostUnix || host == kHostMac) {
        // Type 0 (no Unix type recorded) and regular files pass. A symlink type (0120000) or a
        // device, fifo or socket refuses the whole archive.
        auto type = static_cast<mode_t>((info.external_fa >> 16) & S_IFMT);
        if (type == S_IFDIR) {
            entry.directory = true;
        } else if (type != 0 && type != S_IFREG) {
            fnd::log::warn("zip: refused link or special file entry");
            return std::nullopt;
        }
    }
    // A file entry named "." reduces to "" and would target the staging root itself, so it is
    // refused; for a folder entry, "" just means the root.
    if (!entry.directory && entry.path.empty()) return std::nullopt;
    // Bit 0 of the general purpose flag marks encryption. Folders carry no data, so only files are
    // refused for it.
    if (!entry.directory && (info.flag & 1u)) {
        fnd::log::warn("zip: refused encrypted entry");
        return std::nullopt;
    }
    return entry;
}

// Resolves links and ".." through the file system; nullopt when the path does not exist.
std::optional<std::string> realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

// Whether a folder, links resolved, is the root or lies below it.
bool staysInside(const std::string& folder, const std::string& root) {
    auto real = realPath(folder);
    // Adding "/" before the prefix test means a root of "/x/s" accepts "/x/s" and "/x/s/a" but not
    // "/x/sx".
    return real && (*real == root || real->rfind(root + "/", 0) == 0);
}

// Loops because write may accept fewer bytes than asked. An interrupted call is retried; any other
// error stops with false.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the current entry to the target. The bytes must be exactly the declared size and
// match the declared CRC: a header that claims more than the entry holds, or less, is corrupt.
Result extractFile(unzFile file, const std::string& target) {
    // Reads the header again for the declared size and CRC that the stream is checked against.
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Result::CorruptArchive;
    // O_TRUNC replaces a file of the same name written by an earlier entry. O_NOFOLLOW makes open
    // fail rather than write through a link at the last component.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return Result::WriteFailed;
    Result result = Result::Ok;
    if (unzOpenCurrentFile(file) != UNZ_OK) {
        ::close(fd);
        return Result::CorruptArchive;
    }
    std::vector<char> buffer(64 * 1024);
    std::uint64_t total = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        // A negative count is a read or inflate error and zero is the end of the entry. Both end
        // the loop, and only the first counts as corrupt.
        int n = unzReadCurrentFile(file, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) result = Result::CorruptArchive;
        if (n <= 0) break;
        total += static_cast<std::uint64_t>(n);
        // Checked before the chunk is written, so no more than the declared size ever reaches the
        // file.
        if (total > info.uncompressed_size) {
            // More than it declared: stop before it fills the disk.
            result = Result::CorruptArchive;
            break;
        }
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
        if (!writeAll(fd, buffer.data(), static_cast<std::size_t>(n))) {
            result = Result::WriteFailed;
            break;
        }
    }
    // A stream that ended short (say 900 bytes read against 1000 declared), or whose running CRC
    // differs, is corrupt even though every read succeeded.
    if (result == Result::Ok && (total != info.uncompressed_size || crc != info.crc)) {
        fnd::log::warn("zip: entry does not match its declared size or CRC");
        result = Result::CorruptArchive;
    }
    // minizip checks the CRC too, once the declared size has been read.
    if (unzCloseCurrentFile(file) != UNZ_OK && result == Result::Ok)
        result = Result::CorruptArchive;
    // close runs even after an earlier failure, but its error only counts when nothing else
    // failed, so the first cause is the one returned.
    if (::close(fd) != 0 && result == Result::Ok) result = Result::WriteFailed;
    return result;
}

// Checks the entry count and the declared sizes against the limits before anything is written.
Result checkLimits(unzFile file, const zip_extractor::Limits& limits) {
    // With both bounds zero there is nothing to check, and the directory is not walked an extra
    // time.
    if (limits.maxTotalBytes == 0 && limits.maxEntries == 0) return Result::Ok;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(file, &global) != UNZ_OK) return Result::CorruptArchive;
    // The directory's own count gives an early refusal; the loop below counts entries again as it
    // walks them.
    if (limits.maxEntries != 0 && global.number_entry > limits.maxEntries) {
        fnd::log::warn("zip: too many entries");
        return Result::TooLarge;
    }
    std::uint64_t total = 0;
    std::size_t entries = 0;
    int rc = unzGoToFirstFile(file);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(file)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return Result::CorruptArchive;
        // Sums declared sizes and stops as soon as the running total passes the bound. For
        // example, a 100-byte limit with entries of 60 and 50 stops at the second entry.
        total += info.uncompressed_size;
        ++entries;
        if ((limits.maxTotalBytes != 0 && total > limits.maxTotalBytes) ||
            (limits.maxEntries != 0 && entries > limits.maxEntries)) {
            fnd::log::warn("zip: archive unpacks to more than allowed");
            return Result::TooLarge;
        }
    }
    // Any code other than end-of-list means the directory could not be walked to its end.
    return rc == UNZ_END_OF_LIST_OF_FILE ? Result::Ok : Result::CorruptArchive;
}

// Writes every entry under the staging folder (whose real path is `root`).
Result extractAll(unzFile file, const std::string& root) {
    // Folders made and found inside already: nothing but this writes in the private staging
    // folder, and it makes no links, so each is checked once (not once per file).
    std::set<std::string> checked;
    // Each step moves minizip's current entry, which checkedEntry and extractFile then read.
    int rc = unzGoToFirstFile(file);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(file)) {
        // checkedEntry sets this on every path where it returns nullopt.
        Result failure = Result::CorruptArchive;
        auto entry = checkedEntry(file, &failure);
        if (!entry) return failure;
        // An empty path, from a folder entry such as "./", targets the staging root itself.
        std::string target = entry->path.empty() ? root : fnd::file::join(root, entry->path);
        // A file needs its parent folder made; a folder entry needs itself made.
        std::string folder = entry->directory ? target : fnd::file::parent(target);
        if (!checked.count(folder)) {
            // The real path is compared after creation, so a folder resolving outside the root
            // fails the archive before any file is written into it.
            if (!fnd::file::createDirectories(folder) || !staysInside(folder, root))
                return Result::WriteFailed;
            checked.insert(folder);
        }
        if (!entry->directory) {
            Result written = extractFile(file, target);
            if (written != Result::Ok) return written;
        }
    }
    return rc == UNZ_END_OF_LIST_OF_FILE ? Result::Ok : Result::CorruptArchive;
}

// Moves the staged tree into the destination. Links found in the destination are replaced,
// never followed.
bool mergeInto(const std::string& from, const std::string& to, bool overwrite) {
    // lstat reports a link in the destination as the link itself. So only a real folder on both
    // sides is merged by recursion, and anything else is moved or replaced whole.
    for (const std::string& name : fnd::file::list(from)) {
        std::string source = fnd::file::join(from, name);
        std::string target = fnd::file::join(to, name);
        struct stat s {};
        struct stat t {};
        if (::lstat(source.c_str(), &s) != 0) return false;
        // Nothing by that name in the destination yet: one rename moves the whole file or subtree.
        if (::lstat(target.c_str(), &t) != 0) {
            if (::rename(source.c_str(), target.c_str()) != 0) return false;
            continue;
        }
        bool targetIsFolder = S_ISDIR(t.st_mode);
        if (S_ISDIR(s.st_mode) && targetIsFolder) {
            if (!mergeInto(source, target, overwrite)) return false;
            continue;
        }
        // Without overwrite, the existing target stays and the source copy is left where it was.
        if (!overwrite) continue;
        // The old target is removed first because rename cannot put a file over a folder or a
        // folder over a non-empty folder.
        if (!fnd::file::removeAll(target)) return false;
        if (::rename(source.c_str(), target.c_str()) != 0) return false;
    }
    return true;
}

// Makes the destination absolute and lexically clean, and drops a trailing separator. For example,
// "out/" and "out/./" both become "<cwd>/out", so parent() gives the folder that holds it.
std::string normalisedFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec).lexically_normal();
    if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    return p.string();
}

}  // namespace

std::optional<std::string> zip_extractor::safeEntryPath(std::string_view name) {
    // Absolute names and backslashes are refused outright rather than converted, so "a\..\b" is
    // never read as a path.
    if (name.empty() || name.front() == '/') return std::nullopt;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string out;
    std::size_t start = 0;
    // The "<=" allows one more round after a final "/". So "a/b/" ends with an empty part that is
    // skipped, giving "a/b".
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        // ".." is refused anywhere, even where it would stay inside, as in "a/../b".
        if (part == "..") return std::nullopt;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        start = end + 1;
    }
    return out;
}

bool zip_extractor::moveInto(const std::string& from, const std::string& to, bool overwrite) {
    // The destination chain is made first so the renames in mergeInto have a folder to land in.
    if (!fnd::file::createDirectories(to)) return false;
    return mergeInto(from, to, overwrite);
}

zip_extractor::Result zip_extractor::extract(const std::string& archivePath,
                                             const std::string& destination, bool overwrite) {
    // Limits{} has both bounds zero, so checkLimits returns Ok at once.
    return extract(archivePath, destination, overwrite, Limits{});
}

zip_extractor::Result zip_extractor::extract(const std::string& archivePath,
                                             const std::string& destination, bool overwrite,
                                             const Limits& limits) {
    Archive archive(archivePath);
    // The archive is opened and sized before anything on disk is touched, so a missing archive or
    // one over the limits leaves no staging folder behind.
    if (!archive.get()) return Result::CannotOpen;
    if (destination.empty()) return Result::WriteFailed;
    if (Result checked = checkLimits(archive.get(), limits); checked != Result::Ok) return checked;

    // parent receives the staging folder, so the final rename moves the tree within that same
    // folder.
    std::string dest = normalisedFolder(destination);
    std::string parent = fnd::file::parent(dest);
    if (parent.empty() || !fnd::file::createDirectories(parent)) return Result::WriteFailed;
    // An existing file at the destination can neither be merged into nor renamed over, so it fails
    // here.
    if (fnd::file::exists(dest) && !fnd::file::isDirectory(dest)) return Result::WriteFailed;

    std::string stagingTemplate = fnd::file::join(parent, ".unzip-XXXXXX");
    // mkdtemp replaces the six X's in place with a unique suffix and creates the folder with
    // owner-only access.
    if (!::mkdtemp(stagingTemplate.data())) return Result::WriteFailed;
    const std::string staging = stagingTemplate;

    Result result = Result::WriteFailed;
    // extractAll gets the resolved staging path so that staysInside compares real paths on both
    // sides. If it cannot be resolved, the result stays WriteFailed.
    if (auto root = realPath(staging)) result = extractAll(archive.get(), *root);
    if (result == Result::Ok) {
        // A missing destination takes the whole staged tree in one rename; an existing one is
        // merged entry by entry, honouring overwrite.
        bool moved = fnd::file::exists(dest) ? mergeInto(staging, dest, overwrite)
                                             : ::rename(staging.c_str(), dest.c_str()) == 0;
        if (!moved) result = Result::WriteFailed;
    }
    // After a successful rename the staging path no longer exists. Otherwise this drops what was
    // extracted, or what the merge left behind.
    fnd::file::removeAll(staging);
    return result;
}

}  // namespace zorvan
