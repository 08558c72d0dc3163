#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "fnd/object.h"

namespace zorvan {

// MD5 digests through OpenSSL, as 32 lower-case hexadecimal characters; also of data and files.
class MerroMD5Util : public fnd::Object {
  public:
    // Digest of the text's UTF-8 bytes up to the first zero byte.
    static std::string getmd5WithString(const std::string& text);
    // Digest of every byte of the data, zero bytes included.
    static std::string getMD5WithData(const std::string& data);
    // Digest of the whole file, read in chunks of 8192 bytes; nullopt when the path is empty or
    // the file cannot be opened or read.
    static std::optional<std::string> getFileMD5WithPath(const std::string& path);
    // The same, reporting the size of each chunk read (for tests).
    static std::optional<std::string> getFileMD5WithPath(
        const std::string& path, const std::function<void(std::size_t)>& onChunk);

    static constexpr std::size_t kChunkSize = 8192;
};

}  // namespace zorvan
