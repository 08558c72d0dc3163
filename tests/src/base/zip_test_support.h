#pragma once

// Builds and reads zip archives in tests with minizip directly, so hostile archives (escaping
// names, link entries) need no binary fixtures.

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorvan::testing {

struct ZipEntry {
    std::string name;
    std::string bytes;
    // A Unix file mode recorded as made on Unix (S_IFLNK | 0777 for a link), 0 for none.
    unsigned unixMode = 0;
};

inline bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (const auto& e : entries) {
        zip_fileinfo info{};
        info.external_fa = static_cast<uLong>(e.unixMode) << 16;
        uLong madeBy = e.unixMode ? (3u << 8) | 20u : 20u;
        ok = ok && zipOpenNewFileInZip4_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                           nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0,
                                           -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                           0, madeBy, 0, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zf, e.bytes.data(), static_cast<unsigned>(e.bytes.size())) ==
                       ZIP_OK;
        ok = ok && zipCloseFileInZip(zf) == ZIP_OK;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

// Rewrites what the local and the central header of the named entry declare, its CRC and its
// uncompressed size, leaving the stored bytes alone, as a hostile archive would. False when
// the entry's two headers are not both found.
inline bool patchEntryHeaders(std::string& bytes, const std::string& name,
                              std::optional<std::uint32_t> crc, std::optional<std::uint32_t> size) {
    auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    auto get16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    struct Header {
        const char* signature;
        std::size_t nameLength, name, crc, size;  // offsets from the signature
    };
    int patched = 0;
    for (const Header& h :
         {Header{"PK\x03\x04", 26, 30, 14, 22}, Header{"PK\x01\x02", 28, 46, 16, 24}}) {
        for (std::size_t at = bytes.find(h.signature, 0, 4); at != std::string::npos;
             at = bytes.find(h.signature, at + 4, 4)) {
            if (at + h.name > bytes.size() || get16(at + h.nameLength) != name.size() ||
                bytes.compare(at + h.name, name.size(), name) != 0)
                continue;
            if (crc) put(at + h.crc, *crc);
            if (size) put(at + h.size, *size);
            ++patched;
            break;
        }
    }
    return patched == 2;
}

// Entry name -> bytes; nullopt when the archive cannot be read.
inline std::optional<std::map<std::string, std::string>> readZip(const std::string& path) {
    unzFile uf = unzOpen64(path.c_str());
    if (!uf) {
        // minizip will not open an archive without entries: only its end record.
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() == 22 && bytes.compare(0, 4, "PK\x05\x06") == 0 &&
            bytes.substr(4, 18) == std::string(18, '\0'))
            return std::map<std::string, std::string>{};
        return std::nullopt;
    }
    std::map<std::string, std::string> out;
    int rc = unzGoToFirstFile(uf);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        char name[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(uf) != UNZ_OK)
            break;
        std::string bytes;
        char buffer[8192];
        int n;
        while ((n = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        unzCloseCurrentFile(uf);
        out[name] = bytes;
    }
    unzClose(uf);
    if (rc != UNZ_END_OF_LIST_OF_FILE) return std::nullopt;
    return out;
}

}  // namespace zorvan::testing
