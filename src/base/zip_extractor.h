#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvan {

// Unpacks a zip archive (minizip) into a folder. Archives come from outside, so every entry is
// checked before anything is written: a name that is absolute, holds a ".." component, a
// backslash or a NUL, and an entry that is a link or any other special file refuse the whole
// archive. An entry whose bytes differ from its declared size or CRC fails it as corrupt.
// Entries are extracted into a fresh folder beside the destination, each written path checked
// to stay inside it, and only when all of them are written are they moved into the
// destination; a refused or failed archive leaves the destination as it was. Safe on any
// thread for distinct destinations.
class zip_extractor {
  public:
    enum class Result { Ok, CannotOpen, CorruptArchive, RefusedEntry, WriteFailed, TooLarge };

    // Bounds on what an archive may unpack to, checked against the declared sizes before
    // anything is written (an entry that inflates past its declared size is corrupt); 0 is no
    // bound. An archive over a bound is refused with TooLarge.
    struct Limits {
        std::uint64_t maxTotalBytes = 0;
        std::size_t maxEntries = 0;
    };

    // Existing files of the same name are replaced when `overwrite` is set, else kept.
    static Result extract(const std::string& archivePath, const std::string& destination,
                          bool overwrite);
    static Result extract(const std::string& archivePath, const std::string& destination,
                          bool overwrite, const Limits& limits);

    // Moves every file and folder of `from` into `to` (made when missing), merging folders;
    // files of the same name are replaced when `overwrite` is set. Links in `to` are replaced,
    // never followed. False when something could not be moved; what was moved stays moved.
    static bool moveInto(const std::string& from, const std::string& to, bool overwrite);

    // The entry's path relative to the destination with "." and empty components dropped
    // ("a//./b" gives "a/b"), or nullopt when the name may not be written. A trailing "/"
    // (a folder entry) is dropped; "" is the destination itself.
    static std::optional<std::string> safeEntryPath(std::string_view name);
};

}  // namespace zorvan
