#pragma once

#include <string>
#include <string_view>

namespace zorvan {

// Writes one zip archive (deflated entries) with minizip: open, add entries under their names,
// close. An archive that is destroyed without close() is left incomplete; the caller removes
// it. Owned by one thread.
class zip_writer {
  public:
    zip_writer() = default;
    ~zip_writer();
    zip_writer(const zip_writer&) = delete;
    zip_writer& operator=(const zip_writer&) = delete;

    // Creates the archive, replacing a file of that name. False when it cannot be created.
    bool open(const std::string& path);
    bool isOpen() const { return zip_ != nullptr; }
    // Adds the bytes as a regular file entry.
    bool addData(std::string_view bytes, const std::string& entryName);
    // Adds a file's bytes under a new name; false when the file cannot be read.
    bool addFile(const std::string& sourcePath, const std::string& entryName);
    // Writes the central directory. True only when every step of the archive succeeded.
    bool close();

  private:
    void* zip_ = nullptr;
    bool failed_ = false;
};

}  // namespace zorvan
