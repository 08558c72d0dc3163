#pragma once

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
    enum class Result { Ok, CannotOpen, CorruptArchive, RefusedEntry, WriteFailed };

    // Existing files of the same name are replaced when `overwrite` is set, else kept.
    static Result extract(const std::string& archivePath, const std::string& destination,
                          bool overwrite);

    // The entry's path relative to the destination with "." and empty components dropped
    // ("a//./b" gives "a/b"), or nullopt when the name may not be written. A trailing "/"
    // (a folder entry) is dropped; "" is the destination itself.
    static std::optional<std::string> safeEntryPath(std::string_view name);
};

}  // namespace zorvan
