#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/voice/StreamUploaderBase.h"

namespace zorvan::testing {

// The upload results an uploader reports to its delegate, from any thread.
class UploadOutcomes : public StreamUploaderDelegate {
  public:
    void uploadSuccess(StreamUploaderBase&) override { add(true); }
    void uploadFail(StreamUploaderBase&) override { add(false); }
    // Waits (bounded, real time) for `count` results.
    bool waitFor(std::size_t count, double seconds = 10);
    std::vector<bool> results() const;

  private:
    void add(bool success);
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> results_;
};

// The upload manager's notifications as observers receive them.
class UploadNotices : public fnd::Object {
  public:
    struct Notice {
        bool success = false;
        std::shared_ptr<fnd::Object> record;
    };
    static std::shared_ptr<UploadNotices> observe();
    bool waitFor(std::size_t count, double seconds = 10);
    std::vector<Notice> notices() const;

  private:
    void add(Notice notice);
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Notice> notices_;
};

// The body of a chunked message (all chunks joined); "" when the framing is broken.
std::string dechunked(const std::string& chunks);
// A reply head of status 200 with the given extra header lines.
std::string replyHead(const std::string& extraHeaders = "");
// One chunk and the last chunk.
std::string chunkedReply(const std::string& body);
std::string gzipped(const std::string& text);

}  // namespace zorvan::testing
