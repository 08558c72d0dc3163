#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "gfx/image.h"
#include "service/PixlodeDownloader.h"
#include "service/PixlodeImageCache.h"

namespace zorvan {

class PixlodeManager;

// What a requester of pictures is told; every method is optional.
class PixlodeManagerDelegate {
  public:
    virtual ~PixlodeManagerDelegate() = default;
    virtual void webImageManager_didFinishWithImage(PixlodeManager&, const gfx::ImagePtr&) {}
    virtual void webImageManager_didFinishWithImage_forURL(PixlodeManager&, const gfx::ImagePtr&,
                                                           const std::string& /*url*/) {}
    virtual void webImageManager_didFailWithError(PixlodeManager&,
                                                  const std::optional<PixlodeError>&) {}
    virtual void webImageManager_didFailWithError_forURL(PixlodeManager&,
                                                         const std::optional<PixlodeError>&,
                                                         const std::string& /*url*/) {}
    virtual void webImageManager_totalBytesWritten_expectedTotalBytes(PixlodeManager&, std::int64_t,
                                                                      std::int64_t) {}
    virtual void webImageManager_totalBytesWritten_expectedTotalBytes_forURL(
        PixlodeManager&, std::int64_t, std::int64_t, const std::string& /*url*/) {}
};

// Options of a request, a bit set.
enum PixlodeOptions : int {
    PixlodeRetryFailed = 1,  // ask even for an address whose bytes made no picture before
    PixlodeLowPriority = 2,
    PixlodeCacheMemoryOnly = 4,  // keep the picture in memory only
};

// Fetches pictures by address: from the cache's memory or files first, else by one download per
// address that every requester of the address joins. Main thread only (a call from
// another thread stops the program); delegates are held weakly and every callback arrives on the main
// thread.
class PixlodeManager : public fnd::Object,
                       public PixlodeImageCacheDelegate,
                       public PixlodeDownloaderDelegate {
  public:
    using Success = std::function<void(const gfx::ImagePtr&)>;
    using Failure = std::function<void(const std::optional<PixlodeError>&)>;

    static std::shared_ptr<PixlodeManager> sharedManager();
    // Drops the shared instance (tests).
    static void releaseSharedManager();

    // From memory or the file, on the calling thread; nullptr when neither has it.
    gfx::ImagePtr imageWithURL(const std::string& url);

    // An empty address or no delegate does nothing; so does an address whose bytes made no
    // picture, unless PixlodeRetryFailed is set.
    void downloadWithURL_delegate_options(const std::string& url,
                                          const std::shared_ptr<PixlodeManagerDelegate>& delegate,
                                          int options);
    void downloadWithURL_delegate_options_success_failure(
        const std::string& url, const std::shared_ptr<PixlodeManagerDelegate>& delegate,
        int options, Success success, Failure failure);
    void downloadWithURL_delegate(const std::string& url,
                                  const std::shared_ptr<PixlodeManagerDelegate>& delegate);
    void downloadWithURL_delegate_retryFailed(
        const std::string& url, const std::shared_ptr<PixlodeManagerDelegate>& delegate,
        bool retryFailed);
    void downloadWithURL_delegate_retryFailed_lowPriority(
        const std::string& url, const std::shared_ptr<PixlodeManagerDelegate>& delegate,
        bool retryFailed, bool lowPriority);
    // Withdraws every request of the delegate; a download nobody waits for any more stops.
    void cancelForDelegate(const PixlodeManagerDelegate* delegate);

    bool webImageDownloadWithUrl(const std::string& url) const;
    // Bytes received over the announced length; 0 when the length is unknown or nothing runs.
    float getImageDidDownloadProgressWithUrl(const std::string& url) const;
    bool isFailedURL(const std::string& url) const;

    // PixlodeImageCacheDelegate
    void imageCache_didFindImage_forKey_userInfo(PixlodeImageCache&, const gfx::ImagePtr& image,
                                                 const std::string& key,
                                                 const std::any& userInfo) override;
    void imageCache_didNotFindImageForKey_userInfo(PixlodeImageCache&, const std::string& key,
                                                   const std::any& userInfo) override;
    // PixlodeDownloaderDelegate
    void imageDownloader_didFinishWithImage(PixlodeDownloader& downloader,
                                            const gfx::ImagePtr& image) override;
    void imageDownloader_didFailWithError(PixlodeDownloader& downloader,
                                          const std::optional<PixlodeError>& error) override;
    void imageDownloader_totalBytesWritten_expectedTotalBytes(PixlodeDownloader& downloader,
                                                              std::int64_t written,
                                                              std::int64_t expected) override;

  private:
    // One request: the record handed to the cache and the downloader.
    struct Request {
        std::weak_ptr<PixlodeManagerDelegate> delegate;
        const PixlodeManagerDelegate* delegateKey = nullptr;
        std::string url;
        int options = 0;
        Success success;
        Failure failure;
    };
    struct Waiting {
        const PixlodeManagerDelegate* delegate;
        std::string url;
    };
    struct Download {
        std::shared_ptr<Request> request;
        std::shared_ptr<PixlodeDownloader> downloader;
    };

    // The pairs of a downloader, last first, each taken out of the list.
    std::vector<Download> takeDownloads(const PixlodeDownloader* downloader);
    void forgetDownloader(const PixlodeDownloader& downloader);

    std::vector<Waiting> cacheWaiting_;
    std::vector<Download> downloads_;
    std::map<std::string, std::shared_ptr<PixlodeDownloader>> downloaderForURL_;
    std::set<std::string> failedURLs_;
};

}  // namespace zorvan
