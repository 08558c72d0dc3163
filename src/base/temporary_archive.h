#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zorvan {

// Where one zip archive in the temporary folder is written. A default, date-stamped name is
// made unique, so two calls within the same second never share a file. A name the caller
// chose replaces the archive of that name, and only once the new one is complete: a failed
// write leaves the old one as it was, and archives of one name never pile up. Safe on any
// thread; one object is used by one thread.
class temporary_archive {
  public:
    // "<prefix>.zip", or "<prefix>-1.zip", "-2" ... when taken, created empty and exclusively
    // so the name is held until the archive is written over it.
    static std::optional<temporary_archive> unique(const std::string& prefix);
    // "<prefix>.zip", written beside it under a staging name and moved over it by finish().
    static std::optional<temporary_archive> replacing(const std::string& prefix);
    // Both give nullopt when the prefix is not a plain file name or nothing can be created.

    temporary_archive(temporary_archive&& other) noexcept;
    temporary_archive& operator=(temporary_archive&&) = delete;
    temporary_archive(const temporary_archive&) = delete;
    temporary_archive& operator=(const temporary_archive&) = delete;
    // An archive never finished is removed.
    ~temporary_archive();

    // The archive's file name without ".zip".
    const std::string& name() const { return name_; }
    // Where the archive is to be written.
    const std::string& writePath() const { return writePath_; }
    // Puts a completely written archive in place and gives its path; a failed one is removed
    // and gives "".
    std::string finish(bool written);

  private:
    temporary_archive(std::string path, std::string writePath, std::string name)
        : path_(std::move(path)), writePath_(std::move(writePath)), name_(std::move(name)) {}

    std::string path_;
    std::string writePath_;
    std::string name_;
    bool finished_ = false;
};

}  // namespace zorvan
