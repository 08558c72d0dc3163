#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// File helpers. Paths are plain text; nothing here follows a symbolic link when removing or
// measuring. Failures return false / nullopt, never throw.
namespace fnd::file {

bool exists(const std::string& path);  // any entry, a dangling link included
bool isDirectory(const std::string& path);
bool isSymlink(const std::string& path);
bool createDirectories(const std::string& path);  // with intermediates; true if it exists
// Removes a file or a folder tree; links are removed, never followed. True when nothing is left
// (a missing path included).
bool removeAll(const std::string& path);
// Size of a file, or of a folder tree by walking with lstat (links count as themselves).
std::uint64_t size(const std::string& path);
std::vector<std::string> list(const std::string& folder);  // names, sorted
std::optional<std::string> read(const std::string& path);
// How much a write promises. User data (defaults, keychain, archives, databases) survives a power
// cut once the call returns; a cache entry only ever appears whole, and may be lost.
enum class Durability { durable, cache };
// Writes to a temporary file in the same folder and renames it over the path.
bool writeAtomic(const std::string& path, std::string_view bytes, int mode = 0644,
                 Durability durability = Durability::durable);
// Copy (a folder tree, links as links) and move fail when `to` already exists.
bool copy(const std::string& from, const std::string& to);
bool move(const std::string& from, const std::string& to);
// Moves a file that cannot be read to the first free name "PATH.unreadable-N" (N from 1), so
// nothing it holds is written over; the new path, or nullopt when it cannot be moved.
std::optional<std::string> setAsideUnreadable(const std::string& path);
std::optional<double> modificationTime(const std::string& path);
std::string join(const std::string& folder, const std::string& name);
std::string lastComponent(const std::string& path);
std::string parent(const std::string& path);
std::string extension(const std::string& path);  // without the dot
// A single, safe file name: not empty, not "." or "..", no "/" or NUL.
bool isSafeName(std::string_view name);
// A relative path that stays inside its folder: no absolute path, no ".." component, no NUL.
bool isSafeRelativePath(std::string_view path);
// A fresh unique temporary path in the folder ("prefix-XXXXXX"); the file is created empty.
std::optional<std::string> makeTemporary(const std::string& folder, const std::string& prefix);

}  // namespace fnd::file
