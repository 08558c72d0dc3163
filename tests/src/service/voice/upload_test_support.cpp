/*
 * Implements the upload test helpers. UploadOutcomes and UploadNotices gather results from any
 * thread under a mutex and wake waiters through a condition variable, and waitFor blocks in real
 * time, not on the virtual clock. dechunked, replyHead, chunkedReply and gzipped build and read
 * the raw HTTP bytes of a fake server.
 */
#include "upload_test_support.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>

#include "fnd/notification.h"
#include "fnd/notification_center.h"
#include "service/voice/HttpStreamUpLoadManager.h"

namespace zorvan::testing {

// Returns false when the time runs out with fewer than count results; the predicate also counts
// results that arrived before the call.
bool UploadOutcomes::waitFor(std::size_t count, double seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return results_.size() >= count; });
}

std::vector<bool> UploadOutcomes::results() const {
    std::lock_guard lock(mutex_);
    return results_;
}

// Notifies after the lock is released so a woken waiter can take the mutex at once.
void UploadOutcomes::add(bool success) {
    {
        std::lock_guard lock(mutex_);
        results_.push_back(success);
    }
    changed_.notify_all();
}

// Registers one observer for the success notification and one for the fail notification. The
// callbacks hold only a weak pointer, so the center does not keep the collector alive, and notices
// arriving after it is gone are dropped.
std::shared_ptr<UploadNotices> UploadNotices::observe() {
    auto notices = std::make_shared<UploadNotices>();
    std::weak_ptr<UploadNotices> weak = notices;
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (bool success : {true, false})
        center.addObserver(notices,
                           success ? HttpStreamUpLoadManager::kUploadSuccessNotification
                                   : HttpStreamUpLoadManager::kUploadFailNotification,
                           [weak, success](const fnd::Notification& n) {
                               // The notification's object is kept as the notice's record.
                               if (auto self = weak.lock()) self->add({success, n.object});
                           });
    return notices;
}

bool UploadNotices::waitFor(std::size_t count, double seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return notices_.size() >= count; });
}

std::vector<UploadNotices::Notice> UploadNotices::notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
}

void UploadNotices::add(Notice notice) {
    {
        std::lock_guard lock(mutex_);
        notices_.push_back(std::move(notice));
    }
    changed_.notify_all();
}

// Reads hex-size lines, each followed by that many bytes and a CRLF, until the zero chunk;
// "5\r\nhello\r\n0\r\n\r\n" yields "hello". A size line without a CRLF returns "", and std::stoul
// throws on a size line with no hex digits.
std::string dechunked(const std::string& chunks) {
    std::string out;
    std::size_t at = 0;
    while (at < chunks.size()) {
        std::size_t line = chunks.find("\r\n", at);
        if (line == std::string::npos) return "";
        std::size_t size = std::stoul(chunks.substr(at, line - at), nullptr, 16);
        if (size == 0) return out;
        out += chunks.substr(line + 2, size);
        at = line + 2 + size + 2;
    }
    return out;
}

std::string replyHead(const std::string& extraHeaders) {
    return "HTTP/1.1 200 OK\r\nServer: raw\r\n" + extraHeaders +
           "Transfer-Encoding: chunked\r\n\r\n";
}

std::string chunkedReply(const std::string& body) {
    char size[16];
    // Uppercase hex with no padding, so a 26-byte body gets the size line "1A".
    std::snprintf(size, sizeof size, "%zX", body.size());
    return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
}

std::string gzipped(const std::string& text) {
    z_stream stream{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer rather than a zlib
    // wrapper.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound plus headroom lets the single Z_FINISH call below complete in one pass.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace zorvan::testing
