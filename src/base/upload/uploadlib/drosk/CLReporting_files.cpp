// The reporting files of CLReporting: event and page statistics lines, the line buffer, and the
// upload of the files.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "base/upload/uploadlib/drosk/CLReporting.h"
#include "fnd/clock.h"
#include "fnd/file.h"
#include "fnd/format.h"
#include "fnd/json.h"
#include "fnd/log.h"
#include "fnd/sandbox.h"
#include "fnd/str.h"
#include "net/http_client.h"

namespace zorvan {

namespace {

constexpr const char* kFilePrefix = "reporting-";

long long nowWholeSeconds() {
    return static_cast<long long>(fnd::Clock::nowSeconds());
}

// Appends the bytes in one write; the file is created when missing and never reached through a
// link.
bool appendToFile(const std::string& path, const std::string& bytes) {
    // The reporting folder may not exist yet; it is made on the first write.
    if (!fnd::file::createDirectories(fnd::file::parent(path))) return false;
    // O_APPEND places each write at the current end of the file; O_NOFOLLOW makes open fail when
    // the path is a symbolic link.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write cut short by a signal is retried; any other error or a zero-length write ends
        // the loop.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bool ok = ::close(fd) == 0 && done == bytes.size();
    return ok;
}

// The index of a file named "reporting-<digits>", or -1.
int fileIndex(const std::string& name) {
    if (!fnd::str::hasPrefix(name, kFilePrefix)) return -1;
    std::string digits = name.substr(std::char_traits<char>::length(kFilePrefix));
    // At most nine digits, so the value fits an int.
    if (digits.empty() || digits.size() > 9) return -1;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    // A leading zero is refused, so "reporting-01" is not taken for file 1.
    if (digits.size() > 1 && digits[0] == '0') return -1;
    return std::stoi(digits);
}

}  // namespace

std::string CLReporting::reportingFolder() {
    return fnd::Sandbox::tmpPath("reporting");
}

std::string CLReporting::reportingFilePath(int index) {
    return fnd::file::join(reportingFolder(), fnd::format("reporting-%d", index));
}

int CLReporting::currentFileIndex() {
    int index = 0;
    // Example: reporting-0 at 2097152 bytes and reporting-1 at 500 give 1; a missing file has size
    // 0 and ends the walk.
    while (fnd::file::size(reportingFilePath(index)) >= kMaxFileSize)
        ++index;
    return index;
}

void CLReporting::appendBufferedLocked(const std::string& line) {
    writefilestring_ += line;
    ++writefilenum_;
}

void CLReporting::flushLocked() {
    if (writefilestring_.empty()) return;
    // A buffer that cannot be written is dropped: statistics never fail loudly.
    if (!appendToFile(reportingFilePath(currentFileIndex()), writefilestring_))
        fnd::log::warn("CLReporting: a reporting file could not be written");
    // Buffer and count are reset even when the write failed, so a failing file never makes the
    // buffer grow.
    writefilestring_.clear();
    writefilenum_ = 0;
}

void CLReporting::pushEvent_paraString(int eventId, const std::optional<std::string>& text) {
    fnd::log::debug("tjID:%d", eventId);
    std::string line = fnd::format("event_id=%d&event_time=%d", eventId, nowWholeSeconds());
    // "=" and "&" stay unescaped so the caller's pairs keep their shape; every other character is
    // escaped.
    if (text) line += "&" + escapedValue(*text, "=&");
    line += "\r\n";
    std::lock_guard lock(fileMutex_);
    appendBufferedLocked(line);
    // The tenth buffered line writes all ten at once to the current file.
    if (writefilenum_ >= kFlushLines) flushLocked();
}

void CLReporting::pushEventNoAppId_paraString(int eventId, const std::optional<std::string>& text) {
    std::string key = appKey();
    // This is the leading number of the reporting key, up to the first "_", e.g. 12 from "12_abc".
    long long prefix = fnd::str::longLongValue(key.substr(0, key.find('_')));
    // With prefix 12, id 1000005 becomes 5 + 120000 = 120005, and id 42 becomes 42 + 12000 =
    // 12042.
    long long composed =
        eventId >= 1000000 ? eventId % 10000 + 10000 * prefix : eventId % 1000 + 1000 * prefix;
    pushEvent_paraString(static_cast<int>(composed), text);
}

void CLReporting::pushEvent_paraDictionary(int eventId, const nlohmann::json& pairs) {
    fnd::log::debug("tjID:%d", eventId);
    std::string line = fnd::format("event_id=%d", eventId);
    line += fnd::format("&event_time=%d", nowWholeSeconds());
    // Anything but an object adds no pairs, leaving only the id and the time.
    if (pairs.is_object()) {
        for (const auto& [key, value] : pairs.items()) {
            std::string text =
                value.is_string() ? value.get<std::string>() : fnd::json::textValue(value);
            line += "&" + escapedValue(key) + "=" + escapedValue(text);
        }
    }
    line += "\r\n";
    std::lock_guard lock(fileMutex_);
    // Written straight to the file, bypassing the buffer, so it lands before the lines still
    // waiting there.
    if (!appendToFile(reportingFilePath(currentFileIndex()), line))
        fnd::log::warn("CLReporting: a reporting file could not be written");
}

void CLReporting::pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark_rmid(
    const std::string& pageId, const std::string& mid, const std::string& dmid,
    const std::string& userId, const std::string& vid, const std::string& jid,
    const std::optional<std::string>& remark, const std::string& rmid) {
    std::string line =
        fnd::format("mid=%@&rmid=%@&did=%@&pid=%@&uid=%@&vid=%@&jid=%@&add_time=%d&rm=%@\r\n",
                    escapedValue(mid), escapedValue(rmid), escapedValue(dmid), escapedValue(pageId),
                    escapedValue(userId), escapedValue(vid), escapedValue(jid), nowWholeSeconds(),
                    remark ? escapedValue(*remark) : std::string("\"\""));
    std::lock_guard lock(fileMutex_);
    appendBufferedLocked(line);
    // The page line joins the buffer and the whole buffer is written at once, keeping the buffered
    // events ahead of it.
    flushLocked();
}

void CLReporting::pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark(
    const std::string& pageId, const std::string& mid, const std::string& dmid,
    const std::string& userId, const std::string& vid, const std::string& jid,
    const std::optional<std::string>& remark) {
    std::string rmid, did;
    {
        std::lock_guard lock(stateMutex_);
        // Example: a first call with mid "A" sends rmid "" and keeps "A"; the next call with mid
        // "B" sends rmid "A".
        if (!rmid_) rmid_ = "";
        // An empty dmid keeps the last non-empty one.
        if (!dmid.empty()) did_ = dmid;
        rmid = *rmid_;
        did = did_;
        rmid_ = mid;
    }
    // stateMutex_ is released before the line is written, so this path never holds both locks.
    pushStatisticsWithPageId_mid_dmid_userid_vid_jid_remark_rmid(pageId, mid, did, userId, vid, jid,
                                                                 remark, rmid);
}

int CLReporting::writefilenum() const {
    std::lock_guard lock(fileMutex_);
    return writefilenum_;
}

std::string CLReporting::writefilestring() const {
    std::lock_guard lock(fileMutex_);
    return writefilestring_;
}

// Put in front of each uploaded file, so the lines go out with the version, key, device id and
// model.
std::string CLReporting::uploadHeaderLine() const {
    std::lock_guard lock(stateMutex_);
    return fnd::format("tj_ver=2&sub_type=use&client_ver=%@&client_id=%@&uid=%@&phone_type=%@\r\n",
                       escapedValue(bundleVersion_), escapedValue(appKey_),
                       escapedValue(uniqueIdentifier_), escapedValue(platformString_));
}

void CLReporting::reportEvents() {
    // Without an upload address nothing is listed or sent.
    if (usageUploadURL().empty()) return;
    // Every reporting file there is, in index order: a gap in the numbering does not hide the
    // files after it.
    std::vector<int> indices;
    {
        std::lock_guard lock(fileMutex_);
        // Only names that fileIndex accepts count; other files in the folder are ignored.
        for (const auto& name : fnd::file::list(reportingFolder())) {
            int index = fileIndex(name);
            if (index >= 0) indices.push_back(index);
        }
    }
    std::sort(indices.begin(), indices.end());
    for (int index : indices)
        uploadFile(index);
}

bool CLReporting::uploadFile(int index) {
    std::string path = reportingFilePath(index);
    std::optional<std::string> sent;
    {
        std::lock_guard lock(fileMutex_);
        // A symbolic link in place of the file is neither read nor uploaded.
        if (fnd::file::isSymlink(path)) return false;
        // Read under fileMutex_, so no append from this reporter is half done; the upload itself
        // runs without the lock.
        sent = fnd::file::read(path);
    }
    if (!sent) return false;

    std::string filename = fnd::format("events-%@-%f.txt", appKey(), fnd::Clock::nowSeconds());
    auto request = net::Request::postMultipart(
        usageUploadURL(),
        {net::MultipartPart::file("tongji", uploadHeaderLine() + *sent, filename, "text/plain")});
    request.timeoutSeconds = uploadTimeout();
    auto response = net::HttpClient::shared().send(request);
    // Any failure, or any status other than 200, keeps the file whole for the next reportEvents.
    if (!response.ok() || response.status != 200) return false;

    // Lines appended while the upload ran stay for the next one.
    std::lock_guard lock(fileMutex_);
    auto now = fnd::file::read(path);
    // A file that vanished meanwhile counts as sent.
    if (!now) return true;
    // That part is dropped only when the file still starts with the sent bytes: after sending 100
    // bytes with the file now at 130, the last 30 are written back, and at exactly 100 the file is
    // removed. A file that changed in any other way is kept as it is.
    if (now->size() >= sent->size() && now->compare(0, sent->size(), *sent) == 0) {
        if (now->size() == sent->size())
            fnd::file::removeAll(path);
        else
            fnd::file::writeAtomic(path, std::string_view(*now).substr(sent->size()));
    }
    return true;
}

}  // namespace zorvan
