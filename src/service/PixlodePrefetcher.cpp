/*
 * Prefetches a list of URLs through the shared PixlodeManager at low priority, keeping at most
 * maxConcurrentDownloads_ requests in flight. prefetchURLs starts the first batch. Each finish or
 * failure reported to this delegate goes through ended, which counts it and starts the next
 * unrequested index. When every requested URL has ended, it logs a summary. The counters are reset
 * by each new run or cancel.
 */
#include "service/PixlodePrefetcher.h"

#include "fnd/clock.h"
#include "fnd/log.h"

namespace zorvan {

std::shared_ptr<PixlodePrefetcher> PixlodePrefetcher::sharedImagePrefetcher() {
    static auto prefetcher = fnd::make<PixlodePrefetcher>();
    return prefetcher;
}

void PixlodePrefetcher::prefetchURLs(std::vector<std::string> urls) {
    cancelPrefetching();
    startedTime_ = fnd::Clock::nowSeconds();
    prefetchURLs_ = std::move(urls);
    // For example, 10 URLs with the limit of 3 start indices 0, 1 and 2, leaving requested_ at 3.
    // The setter clamps the limit to at least 1, so the conversion to size_t cannot go negative.
    const std::size_t first = std::min<std::size_t>(prefetchURLs_.size(), maxConcurrentDownloads_);
    for (std::size_t i = 0; i < first; ++i)
        startPrefetchingAtIndex(i);
}

void PixlodePrefetcher::cancelPrefetching() {
    prefetchURLs_.clear();
    requested_ = finished_ = skipped_ = 0;
    // The list and counters are cleared along with the manager cancel, so an old run's state
    // cannot feed a new one.
    PixlodeManager::sharedManager()->cancelForDelegate(this);
}

void PixlodePrefetcher::startPrefetchingAtIndex(std::size_t index) {
    if (index >= prefetchURLs_.size()) return;
    // requested_ also serves as the next index to start, so it is counted before the request goes
    // out.
    ++requested_;
    PixlodeManager::sharedManager()->downloadWithURL_delegate_options(
        prefetchURLs_[index], self<PixlodePrefetcher>(), PixlodeLowPriority);
}

void PixlodePrefetcher::ended(bool failed) {
    ++finished_;
    const int total = static_cast<int>(prefetchURLs_.size());
    if (failed) {
        ++skipped_;
        fnd::log::info("Prefetched %d out of %d (Failed)", finished_, total);
    } else {
        fnd::log::info("Prefetched %d out of %d", finished_, total);
    }
    // Each ended download starts one more while any remain. With 5 URLs and a limit of 3, the
    // first two endings start indices 3 and 4. The summary logs only when finished_ reaches 5, and
    // it counts total minus skipped as successful.
    if (total > requested_) {
        startPrefetchingAtIndex(static_cast<std::size_t>(requested_));
    } else if (finished_ == requested_) {
        fnd::log::info("Finished prefetching (%d successful, %d skipped, timeElasped %.2f)",
                       total - skipped_, skipped_, fnd::Clock::nowSeconds() - startedTime_);
    }
}

void PixlodePrefetcher::webImageManager_didFinishWithImage(PixlodeManager&, const gfx::ImagePtr&) {
    ended(false);
}

void PixlodePrefetcher::webImageManager_didFailWithError(PixlodeManager&,
                                                         const std::optional<PixlodeError>&) {
    ended(true);
}

}  // namespace zorvan
