#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fnd/object.h"
#include "service/PixlodeManager.h"

namespace zorvan {

// Fetches a list of pictures ahead of need, a few at a time at low priority, logging its
// progress. Main thread only.
class PixlodePrefetcher : public fnd::Object, public PixlodeManagerDelegate {
  public:
    static std::shared_ptr<PixlodePrefetcher> sharedImagePrefetcher();

    int maxConcurrentDownloads() const { return maxConcurrentDownloads_; }
    void setMaxConcurrentDownloads(int count) { maxConcurrentDownloads_ = count < 1 ? 1 : count; }

    // Cancels the previous run and starts this one.
    void prefetchURLs(std::vector<std::string> urls);
    void cancelPrefetching();

    int requestedCount() const { return requested_; }
    int finishedCount() const { return finished_; }
    int skippedCount() const { return skipped_; }

    void webImageManager_didFinishWithImage(PixlodeManager&, const gfx::ImagePtr&) override;
    void webImageManager_didFailWithError(PixlodeManager&,
                                          const std::optional<PixlodeError>&) override;

  private:
    void startPrefetchingAtIndex(std::size_t index);
    void ended(bool failed);

    std::vector<std::string> prefetchURLs_;
    int requested_ = 0;
    int finished_ = 0;
    int skipped_ = 0;
    double startedTime_ = 0;
    int maxConcurrentDownloads_ = 3;
};

}  // namespace zorvan
