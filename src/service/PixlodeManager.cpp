/*
 * Resolves picture requests on the main thread in three stages. A Request record rides as userInfo
 * through the shared cache's disk query and comes back in one of the two cache callbacks. A miss
 * starts or joins the single downloader for that address, and a (request, downloader) pair goes
 * into downloads_. The downloader's callbacks fan out to every pair of that downloader, then store
 * the picture or mark the address failed, and drop the downloader from downloaderForURL_.
 * cacheWaiting_ and downloads_ are what cancelForDelegate searches, before and after the cache has
 * answered.
 */
#include "service/PixlodeManager.h"

#include <algorithm>

#include "fnd/thread_check.h"
#include "fnd/url.h"

namespace zorvan {

namespace {

// Created on first use by sharedManager and dropped by releaseSharedManager, both on the main
// thread.
std::shared_ptr<PixlodeManager> sharedImageManager;

// An address that would make no URL counts as none.
bool isAddress(const std::string& url) {
    if (url.empty()) return false;
    // Only an address that parses and is absolute passes, so a relative path is refused like an
    // empty one.
    auto parsed = fnd::URL::parse(url);
    return parsed && parsed->isAbsolute();
}

std::shared_ptr<void> requestOf(const std::any& userInfo) {
    // The userInfo built at the query holds a shared_ptr<void>; anything else yields nullptr, and
    // both cache callbacks then ignore the answer.
    if (auto p = std::any_cast<std::shared_ptr<void>>(&userInfo)) return *p;
    return nullptr;
}

}  // namespace

std::shared_ptr<PixlodeManager> PixlodeManager::sharedManager() {
    FND_ASSERT_MAIN_THREAD();
    if (!sharedImageManager) sharedImageManager = fnd::make<PixlodeManager>();
    return sharedImageManager;
}

void PixlodeManager::releaseSharedManager() {
    FND_ASSERT_MAIN_THREAD();
    if (!sharedImageManager) return;
    // Every running downloader is cancelled before the instance is released.
    for (auto& [url, downloader] : sharedImageManager->downloaderForURL_)
        downloader->cancel();
    sharedImageManager.reset();
}

gfx::ImagePtr PixlodeManager::imageWithURL(const std::string& url) {
    FND_ASSERT_MAIN_THREAD();
    // An invalid address returns nullptr without touching the cache.
    if (!isAddress(url)) return nullptr;
    return PixlodeImageCache::sharedImageCache()->imageFromKey(url);
}

void PixlodeManager::downloadWithURL_delegate_options(
    const std::string& url, const std::shared_ptr<PixlodeManagerDelegate>& delegate, int options) {
    FND_ASSERT_MAIN_THREAD();
    downloadWithURL_delegate_options_success_failure(url, delegate, options, nullptr, nullptr);
}

void PixlodeManager::downloadWithURL_delegate_options_success_failure(
    const std::string& url, const std::shared_ptr<PixlodeManagerDelegate>& delegate, int options,
    Success success, Failure failure) {
    FND_ASSERT_MAIN_THREAD();
    if (!isAddress(url) || !delegate) return;
    // A URL in failedURLs_ is refused unless this call sets PixlodeRetryFailed.
    if (failedURLs_.count(url) && !(options & PixlodeRetryFailed)) return;
    // Registered before the query because the cache may answer from memory before it returns, and
    // the callbacks drop any answer whose entry they cannot find.
    cacheWaiting_.push_back({delegate.get(), url});
    auto request = std::make_shared<Request>();
    request->delegate = delegate;
    // The raw pointer still matches entries after the weak delegate has expired, which
    // cancelForDelegate and the callbacks rely on.
    request->delegateKey = delegate.get();
    request->url = url;
    request->options = options;
    request->success = std::move(success);
    request->failure = std::move(failure);
    auto self = this->self<PixlodeManager>();
    PixlodeImageCache::sharedImageCache()->queryDiskCacheForKey_delegate_userInfo(
        url, self, std::shared_ptr<void>(request));
}

void PixlodeManager::downloadWithURL_delegate(
    const std::string& url, const std::shared_ptr<PixlodeManagerDelegate>& delegate) {
    FND_ASSERT_MAIN_THREAD();
    downloadWithURL_delegate_options(url, delegate, 0);
}

void PixlodeManager::downloadWithURL_delegate_retryFailed(
    const std::string& url, const std::shared_ptr<PixlodeManagerDelegate>& delegate,
    bool retryFailed) {
    FND_ASSERT_MAIN_THREAD();
    downloadWithURL_delegate_options(url, delegate, retryFailed ? PixlodeRetryFailed : 0);
}

void PixlodeManager::downloadWithURL_delegate_retryFailed_lowPriority(
    const std::string& url, const std::shared_ptr<PixlodeManagerDelegate>& delegate,
    bool retryFailed, bool lowPriority) {
    FND_ASSERT_MAIN_THREAD();
    int options = (retryFailed ? PixlodeRetryFailed : 0) | (lowPriority ? PixlodeLowPriority : 0);
    downloadWithURL_delegate_options(url, delegate, options);
}

void PixlodeManager::imageCache_didFindImage_forKey_userInfo(PixlodeImageCache&,
                                                             const gfx::ImagePtr& image,
                                                             const std::string&,
                                                             const std::any& userInfo) {
    FND_ASSERT_MAIN_THREAD();
    auto request = std::static_pointer_cast<Request>(requestOf(userInfo));
    if (!request) return;
    // Matches on delegate and address and erases only the first entry, so two identical requests
    // each consume one entry and each get one answer.
    auto waiting = std::find_if(cacheWaiting_.begin(), cacheWaiting_.end(), [&](const Waiting& w) {
        return w.delegate == request->delegateKey && w.url == request->url;
    });
    // The request was withdrawn meanwhile.
    if (waiting == cacheWaiting_.end()) return;
    cacheWaiting_.erase(waiting);
    // Holds a reference so the manager outlives the delegate and success calls below.
    auto self = this->self<PixlodeManager>();
    if (auto delegate = request->delegate.lock()) {
        // Both delegate forms run only while the delegate lives; the success closure runs either
        // way.
        delegate->webImageManager_didFinishWithImage(*this, image);
        delegate->webImageManager_didFinishWithImage_forURL(*this, image, request->url);
    }
    if (request->success) request->success(image);
}

void PixlodeManager::imageCache_didNotFindImageForKey_userInfo(PixlodeImageCache&,
                                                               const std::string&,
                                                               const std::any& userInfo) {
    FND_ASSERT_MAIN_THREAD();
    auto request = std::static_pointer_cast<Request>(requestOf(userInfo));
    if (!request) return;
    auto waiting = std::find_if(cacheWaiting_.begin(), cacheWaiting_.end(), [&](const Waiting& w) {
        return w.delegate == request->delegateKey && w.url == request->url;
    });
    if (waiting == cacheWaiting_.end()) return;
    cacheWaiting_.erase(waiting);

    const bool lowPriority = (request->options & PixlodeLowPriority) != 0;
    std::shared_ptr<PixlodeDownloader> downloader;
    auto running = downloaderForURL_.find(request->url);
    // One downloader per address: later requesters join it instead of starting another download.
    if (running != downloaderForURL_.end()) {
        // Join the running download; its end follows the options of the last to join.
        downloader = running->second;
        // The downloader's userInfo becomes this request, so the last joiner's options decide
        // storage and failure marking at the end. For example, a memory-only request joined by a
        // plain one leads to a disk write.
        downloader->setUserInfo(std::shared_ptr<void>(request));
        downloader->setLowPriority(lowPriority);
    } else {
        // The downloader is given the manager weakly, while downloaderForURL_ and downloads_ hold
        // the downloader.
        downloader = PixlodeDownloader::downloaderWithURL_delegate_userInfo_lowPriority(
            request->url, weakSelf<PixlodeManager>(), std::shared_ptr<void>(request), lowPriority);
        downloaderForURL_[request->url] = downloader;
    }
    downloads_.push_back({request, downloader});
}

void PixlodeManager::imageDownloader_totalBytesWritten_expectedTotalBytes(
    PixlodeDownloader& downloader, std::int64_t written, std::int64_t expected) {
    FND_ASSERT_MAIN_THREAD();
    auto self = this->self<PixlodeManager>();
    std::vector<Download> pairs;
    // Pairs are copied, last joined first, so that delegate calls which change downloads_ cannot
    // disturb the iteration.
    for (auto it = downloads_.rbegin(); it != downloads_.rend(); ++it)
        if (it->downloader.get() == &downloader) pairs.push_back(*it);
    for (const auto& pair : pairs) {
        auto delegate = pair.request->delegate.lock();
        if (!delegate) continue;
        delegate->webImageManager_totalBytesWritten_expectedTotalBytes(*this, written, expected);
        delegate->webImageManager_totalBytesWritten_expectedTotalBytes_forURL(
            *this, written, expected, downloader.url());
    }
}

std::vector<PixlodeManager::Download> PixlodeManager::takeDownloads(
    const PixlodeDownloader* downloader) {
    std::vector<Download> taken;
    // Collected newest first, then all removed before any callback runs, so a callback that calls
    // cancelForDelegate no longer finds them.
    for (auto it = downloads_.rbegin(); it != downloads_.rend(); ++it)
        if (it->downloader.get() == downloader) taken.push_back(*it);
    downloads_.erase(
        std::remove_if(downloads_.begin(), downloads_.end(),
                       [&](const Download& d) { return d.downloader.get() == downloader; }),
        downloads_.end());
    return taken;
}

void PixlodeManager::forgetDownloader(const PixlodeDownloader& downloader) {
    // Erases only when the map still points at this downloader; a different downloader registered
    // under the same address stays.
    auto running = downloaderForURL_.find(downloader.url());
    if (running != downloaderForURL_.end() && running->second.get() == &downloader)
        downloaderForURL_.erase(running);
}

void PixlodeManager::imageDownloader_didFinishWithImage(PixlodeDownloader& downloader,
                                                        const gfx::ImagePtr& image) {
    FND_ASSERT_MAIN_THREAD();
    auto self = this->self<PixlodeManager>();
    // Keeps the downloader alive while its last owning references leave downloads_ and
    // downloaderForURL_.
    auto keep = downloader.self<PixlodeDownloader>();
    for (const auto& pair : takeDownloads(&downloader)) {
        auto delegate = pair.request->delegate.lock();
        // A null picture means the bytes made no picture; requesters get a failure with no error
        // value.
        if (image) {
            if (delegate) {
                delegate->webImageManager_didFinishWithImage(*this, image);
                delegate->webImageManager_didFinishWithImage_forURL(*this, image, downloader.url());
            }
            if (pair.request->success) pair.request->success(image);
        } else {
            if (delegate) {
                delegate->webImageManager_didFailWithError(*this, std::nullopt);
                delegate->webImageManager_didFailWithError_forURL(*this, std::nullopt,
                                                                  downloader.url());
            }
            if (pair.request->failure) pair.request->failure(std::nullopt);
        }
    }
    // The options come from the last request that joined (see the join above); with no request, 0
    // means disk storage and failure marking.
    auto last = std::static_pointer_cast<Request>(requestOf(downloader.userInfo()));
    const int options = last ? last->options : 0;
    if (image) {
        // The downloaded bytes are handed over to be written unchanged; PixlodeCacheMemoryOnly
        // keeps the picture out of the folder.
        PixlodeImageCache::sharedImageCache()->storeImage_imageData_forKey_toDisk(
            image, &downloader.imageData(), downloader.url(), !(options & PixlodeCacheMemoryOnly));
    } else if (!(options & PixlodeRetryFailed)) {
        failedURLs_.insert(downloader.url());
    }
    forgetDownloader(downloader);
}

// A transport error neither stores anything nor marks the address failed, so the next request
// downloads again.
void PixlodeManager::imageDownloader_didFailWithError(PixlodeDownloader& downloader,
                                                      const std::optional<PixlodeError>& error) {
    FND_ASSERT_MAIN_THREAD();
    auto self = this->self<PixlodeManager>();
    auto keep = downloader.self<PixlodeDownloader>();
    for (const auto& pair : takeDownloads(&downloader)) {
        if (auto delegate = pair.request->delegate.lock()) {
            delegate->webImageManager_didFailWithError(*this, error);
            delegate->webImageManager_didFailWithError_forURL(*this, error, downloader.url());
        }
        if (pair.request->failure) pair.request->failure(error);
    }
    forgetDownloader(downloader);
}

void PixlodeManager::cancelForDelegate(const PixlodeManagerDelegate* delegate) {
    FND_ASSERT_MAIN_THREAD();
    if (!delegate) return;
    // Withdrawn cache waits make a later cache answer for this delegate find no entry and be
    // dropped.
    cacheWaiting_.erase(std::remove_if(cacheWaiting_.begin(), cacheWaiting_.end(),
                                       [&](const Waiting& w) { return w.delegate == delegate; }),
                        cacheWaiting_.end());
    std::vector<std::shared_ptr<PixlodeDownloader>> touched;
    // Pairs of this delegate leave downloads_; their downloaders are collected to check
    // afterwards.
    for (auto it = downloads_.begin(); it != downloads_.end();) {
        if (it->request->delegateKey == delegate) {
            touched.push_back(it->downloader);
            it = downloads_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& downloader : touched) {
        // A downloader still paired with another delegate's request keeps running; only one with
        // no pair left is cancelled and forgotten.
        bool used = std::any_of(downloads_.begin(), downloads_.end(),
                                [&](const Download& d) { return d.downloader == downloader; });
        if (used) continue;
        downloader->cancel();
        forgetDownloader(*downloader);
    }
}

bool PixlodeManager::webImageDownloadWithUrl(const std::string& url) const {
    FND_ASSERT_MAIN_THREAD();
    return downloaderForURL_.count(url) > 0;
}

float PixlodeManager::getImageDidDownloadProgressWithUrl(const std::string& url) const {
    FND_ASSERT_MAIN_THREAD();
    auto running = downloaderForURL_.find(url);
    if (running == downloaderForURL_.end()) return 0;
    // The length announced by the downloader; zero or negative counts as unknown.
    std::int64_t expected = running->second->getImageTotalDateLength();
    if (expected <= 0) return 0;
    // For example, 250 bytes received of 1000 announced gives 0.25.
    return static_cast<float>(running->second->bytesReceived()) / static_cast<float>(expected);
}

bool PixlodeManager::isFailedURL(const std::string& url) const {
    FND_ASSERT_MAIN_THREAD();
    // The set only grows here: addresses are added on undecodable bytes and never removed.
    return failedURLs_.count(url) > 0;
}

}  // namespace zorvan
