#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/stream_socket.h"
#include "service/voice/StreamUploaderBase.h"

namespace fnd::dispatch {
class Queue;
}

namespace zorvan {

// One multipart/form-data POST written by hand over a stream socket in chunked transfer
// encoding, so the body leaves while it is still growing: every 1024 bytes go out as soon as
// they are there. The reply is judged once and reported once to the delegate, on the socket's
// queue "VNCSocketQueue". The body is built on one thread (the caller's); socket callbacks come
// on the socket queue. https addresses use TLS with the peer verified (the HTTP client's CA).
class HttpStreamUploader : public StreamUploaderBase, public net::StreamSocketDelegate {
  public:
    static constexpr int kChunkSize = 1024;
    // How long the reply may take after the last chunk, on the clock.
    static constexpr double kReplyTimeoutSeconds = 15;
    static constexpr const char* kSocketQueueName = "VNCSocketQueue";
    static constexpr const char* kRequestFailed = "请求失败！";
    static constexpr const char* kRequestTimedOut = "请求超时！";

    static std::shared_ptr<HttpStreamUploader> create(const std::string& url);
    HttpStreamUploader();
    ~HttpStreamUploader() override;
    void initWithUrl(const std::string& url);

    // Connects and queues the request head and the read of the reply's head. Always false; a
    // connection that cannot even begin is reported as a failure.
    bool start();
    bool addMultipartField(const std::string& name, const std::string& value);
    bool addMultipartLargeStart(const std::string& name, const std::string& filename);
    bool addMultipartLargeData(const std::string& bytes);
    bool uploadComplete(bool cancel);
    bool addMultipartLargeEnd(const std::optional<std::string>& bytes);
    bool addBuffer(const std::string& bytes);
    bool finish(const std::string& bytes);
    void forceQuit();
    // Sends the whole upload again as one ordinary multipart post.
    bool retry();

    // {"code":1} in the first 10 characters, case aside.
    static bool isResponeOk(const std::optional<std::string>& text);
    // "name/version (model; iOS system; Scale/2.00)", ASCII only.
    static std::string userAgent();

    std::string requestHead() const;
    const std::string& boundary() const { return boundary_; }
    const std::string& host() const { return host_; }
    int port() const { return port_; }
    const std::string& postPath() const { return postPath_; }
    std::string errString() const;
    // Whether the upload has already ended in a failure (it reports only once).
    bool failed() const;
    // The body built so far and how much of it has left as chunks.
    const std::string& writeBuffer() const { return writeBuffer_; }
    std::size_t offset() const { return offset_; }

    // net::StreamSocketDelegate, on the socket queue.
    void socketDidConnect(net::StreamSocket& socket, const std::string& host, int port) override;
    void socketDidRead(net::StreamSocket& socket, const std::string& data, long tag) override;
    void socketDidDisconnect(net::StreamSocket& socket, const std::string& error) override;

  private:
    void writeChunk(const std::string& bytes);
    void judgeBody(const std::string& text);
    // Reports the stream's result once; later reports are dropped.
    void reportOnce(bool success, const std::string& error);
    void deliver(bool success);

    std::shared_ptr<fnd::dispatch::Queue> socketQueue_;
    std::shared_ptr<net::StreamSocket> socket_;
    std::string url_;
    bool tls_ = false;
    std::string host_;
    int port_ = 80;
    std::string postPath_;
    std::string boundary_;
    std::string writeBuffer_;
    std::size_t offset_ = 0;
    std::string soundData_;
    std::vector<std::pair<std::string, std::string>> fallbackFields_;
    std::string fileField_;
    std::string fileName_;
    std::string cancelValue_ = "NO";

    mutable std::mutex mutex_;  // guards what the socket queue and the caller share
    std::string errString_;
    int readHttpPost_ = 0;
    bool gzipReply_ = false;
    bool lengthReply_ = false;  // the reply's body has a Content-Length, not chunks
    bool reported_ = false;
    bool failed_ = false;
};

}  // namespace zorvan
