/*
 * Implements zip_writer over minizip's zipFile, held as an opaque pointer. open creates the
 * archive; each addData opens an entry stamped with the local time, streams the bytes in chunks
 * and closes the entry; close writes the central directory. failed_ remembers any failed add, so
 * close reports on the archive as a whole.
 */
#include "base/zip_writer.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "fnd/clock.h"
#include "fnd/file.h"

namespace zorvan {

namespace {

zip_fileinfo infoNow() {
    zip_fileinfo info{};
    // Whole seconds of the clock are converted to local calendar fields; the year is stored in
    // full, since tm_year counts from 1900.
    std::time_t t = static_cast<std::time_t>(std::floor(fnd::Clock::nowSeconds()));
    std::tm tm{};
    localtime_r(&t, &tm);
    info.tmz_date.tm_sec = static_cast<uInt>(tm.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(tm.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(tm.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(tm.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(tm.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(tm.tm_year + 1900);
    return info;
}

}  // namespace

zip_writer::~zip_writer() {
    if (zip_) zipClose(static_cast<zipFile>(zip_), nullptr);
}

bool zip_writer::open(const std::string& path) {
    // Refused while an archive is open, so the first handle is never lost.
    if (zip_) return false;
    zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    // Clears failures left over from a previous archive.
    failed_ = false;
    return zip_ != nullptr;
}

bool zip_writer::addData(std::string_view bytes, const std::string& entryName) {
    if (!zip_ || entryName.empty()) {
        failed_ = true;
        return false;
    }
    auto* zf = static_cast<zipFile>(zip_);
    zip_fileinfo info = infoNow();
    // Entries of 4 GiB or more need zip64 headers; smaller ones are written without them.
    bool large = bytes.size() >= 0xffffffffu;
    if (zipOpenNewFileInZip64(zf, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, large ? 1 : 0) != ZIP_OK) {
        failed_ = true;
        return false;
    }
    bool ok = true;
    // minizip takes at most an unsigned int per write.
    constexpr std::size_t kChunk = 1u << 20;
    for (std::size_t at = 0; ok && at < bytes.size(); at += kChunk) {
        std::size_t n = std::min(kChunk, bytes.size() - at);
        ok = zipWriteInFileInZip(zf, bytes.data() + at, static_cast<unsigned>(n)) == ZIP_OK;
    }
    // The entry is closed even after a failed write, and the write failure is still kept.
    ok = zipCloseFileInZip(zf) == ZIP_OK && ok;
    if (!ok) failed_ = true;
    return ok;
}

bool zip_writer::addFile(const std::string& sourcePath, const std::string& entryName) {
    auto bytes = fnd::file::read(sourcePath);
    if (!bytes) {
        failed_ = true;
        return false;
    }
    return addData(*bytes, entryName);
}

bool zip_writer::close() {
    if (!zip_) return false;
    bool ok = zipClose(static_cast<zipFile>(zip_), nullptr) == ZIP_OK;
    // Cleared even when zipClose fails, so the destructor never closes it a second time.
    zip_ = nullptr;
    return ok && !failed_;
}

}  // namespace zorvan
