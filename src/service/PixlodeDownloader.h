#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "fnd/object.h"
#include "gfx/image.h"
#include "service/PixlodeDecoder.h"

namespace net {
struct Progress;
struct Response;
}  // namespace net

namespace zorvan {

class PixlodeDownloader;

// Why a download gave no picture: a transport failure or an HTTP status of the answer.
struct PixlodeError {
    static constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
    std::string domain = kURLErrorDomain;
    int code = 0;  // the HTTP status, or -1 for a transport failure
    std::string message;
};

class PixlodeDownloaderDelegate {
  public:
    virtual ~PixlodeDownloaderDelegate() = default;
    virtual void imageDownloaderDidFinish(PixlodeDownloader&) {}
    virtual void imageDownloader_didFinishWithImage(PixlodeDownloader&, const gfx::ImagePtr&) {}
    virtual void imageDownloader_didFailWithError(PixlodeDownloader&,
                                                  const std::optional<PixlodeError>&) {}
    virtual void imageDownloader_totalBytesWritten_expectedTotalBytes(PixlodeDownloader&,
                                                                      std::int64_t /*written*/,
                                                                      std::int64_t /*expected*/) {}
};

// One picture download. Started on the main thread; every delegate call arrives there. Only an
// HTTP 200 answer counts; its bytes are decoded off the main thread. The downloader keeps
// itself alive while its request runs. A cancelled download tells its delegate nothing.
class PixlodeDownloader : public fnd::Object, public PixlodeDecoderDelegate {
  public:
    static constexpr const char* kStartNotification = "PixlodeDownloadStartNotification";
    static constexpr const char* kStopNotification = "PixlodeDownloadStopNotification";

    static std::shared_ptr<PixlodeDownloader> downloaderWithURL_delegate_userInfo_lowPriority(
        const std::string& url, const std::weak_ptr<PixlodeDownloaderDelegate>& delegate,
        std::any userInfo, bool lowPriority);
    static std::shared_ptr<PixlodeDownloader> downloaderWithURL_delegate_userInfo(
        const std::string& url, const std::weak_ptr<PixlodeDownloaderDelegate>& delegate,
        std::any userInfo);
    static std::shared_ptr<PixlodeDownloader> downloaderWithURL_delegate(
        const std::string& url, const std::weak_ptr<PixlodeDownloaderDelegate>& delegate);
    // Downloads are limited by the picture client's connections; kept for callers.
    static void setMaxConcurrentDownloads(int) {}

    void start();
    void cancel();

    const std::string& url() const { return url_; }
    const std::any& userInfo() const { return userInfo_; }
    void setUserInfo(std::any userInfo) { userInfo_ = std::move(userInfo); }
    bool lowPriority() const { return lowPriority_; }
    void setLowPriority(bool lowPriority) { lowPriority_ = lowPriority; }
    // The length the server announced: -1 when it gave none, 0 before the answer and after
    // the end of the data.
    std::int64_t getImageTotalDateLength() const { return expected_; }
    std::int64_t bytesReceived() const { return received_; }
    // The bytes of a finished download (kept until the downloader goes).
    const std::string& imageData() const { return data_; }

    void imageDecoder_didFinishDecodingImage_userInfo(PixlodeDecoder&, const gfx::ImagePtr& image,
                                                      const std::any&) override;

  private:
    void progressed(const net::Progress& progress);
    void finished(const net::Response& response);
    void fail(std::optional<PixlodeError> error);

    std::string url_;
    std::weak_ptr<PixlodeDownloaderDelegate> delegate_;
    std::any userInfo_;
    bool lowPriority_ = false;
    std::optional<std::uint64_t> connection_;
    std::uint64_t generation_ = 0;  // tells the answer of a restarted download from the old one
    std::int64_t expected_ = 0;
    std::int64_t received_ = 0;
    std::string data_;
};

}  // namespace zorvan
