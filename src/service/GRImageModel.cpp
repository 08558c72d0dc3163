/*
 * Routes image-loader news to the one viewer page waiting on each address. A page registers
 * through updateUIWithImageUrl_delegate, and the model keeps a weak reference per address. It
 * answers from the loader's cache at once when it can, or else starts a download with itself as
 * the loader's delegate. The loader's callbacks find the waiting page by address and tell it the
 * progress, the picture or the failure; the last two also drop the entry.
 */
#include "service/GRImageModel.h"

namespace zorvan {

namespace {
// Created lazily by shareImageModel and cleared by releaseShareImageModel, with no locking.
std::shared_ptr<GRImageModel> sharedImageModel;
}

std::shared_ptr<GRImageModel> GRImageModel::shareImageModel() {
    if (!sharedImageModel) sharedImageModel = fnd::make<GRImageModel>();
    return sharedImageModel;
}

void GRImageModel::releaseShareImageModel() {
    sharedImageModel.reset();
}

void GRImageModel::updateUIWithImageUrl_delegate(
    const std::string& url, const std::shared_ptr<GRImageModelDelegate>& delegate) {
    auto manager = PixlodeManager::sharedManager();
    if (!url.empty() && manager->webImageDownloadWithUrl(url)) {
        // The page that started the download keeps receiving its end.
        float fraction = manager->getImageDidDownloadProgressWithUrl(url);
        if (delegate) delegate->downLoadImageWithProgress_forURL(fraction, url);
        return;
    }
    if (url.empty()) return;
    // A later page for the same address replaces the earlier one, and only the latest is told.
    delegateDic_[url] = delegate;
    downLoadImageWithUrl(url);
}

void GRImageModel::downLoadImageWithUrl(const std::string& url) {
    if (url.empty()) return;
    auto manager = PixlodeManager::sharedManager();
    // Cached: the waiting page is told at once and its entry erased. With no entry for the
    // address, the picture is not passed on.
    if (auto image = manager->imageWithURL(url)) {
        auto found = delegateDic_.find(url);
        if (found == delegateDic_.end()) return;
        auto delegate = found->second.lock();
        delegateDic_.erase(found);
        if (delegate) delegate->downLoadImageDidSucceedWithImage_forURL(image, url);
        return;
    }
    // Not cached: the model registers itself, so the loader's callbacks below reach it.
    manager->downloadWithURL_delegate(url, self<GRImageModel>());
}

std::optional<std::weak_ptr<GRImageModelDelegate>> GRImageModel::waitingFor(const std::string& url,
                                                                            bool take) {
    // The loader tells of an address until it has told everyone; after that it is no news.
    if (!PixlodeManager::sharedManager()->webImageDownloadWithUrl(url)) return std::nullopt;
    auto found = delegateDic_.find(url);
    if (found == delegateDic_.end()) return std::nullopt;
    auto delegate = found->second;
    // Progress reads without taking, so the entry survives until success or failure removes it.
    if (take) delegateDic_.erase(found);
    return delegate;
}

void GRImageModel::webImageManager_totalBytesWritten_expectedTotalBytes_forURL(
    PixlodeManager& manager, std::int64_t, std::int64_t, const std::string& url) {
    auto waiting = waitingFor(url, false);
    if (!waiting) return;
    if (auto delegate = waiting->lock())
        delegate->downLoadImageWithProgress_forURL(manager.getImageDidDownloadProgressWithUrl(url),
                                                   url);
}

void GRImageModel::webImageManager_didFinishWithImage_forURL(PixlodeManager&,
                                                             const gfx::ImagePtr& image,
                                                             const std::string& url) {
    auto waiting = waitingFor(url, true);
    if (!waiting) return;
    if (auto delegate = waiting->lock())
        delegate->downLoadImageDidSucceedWithImage_forURL(image, url);
}

void GRImageModel::webImageManager_didFailWithError_forURL(PixlodeManager&,
                                                           const std::optional<PixlodeError>&,
                                                           const std::string& url) {
    auto waiting = waitingFor(url, true);
    if (!waiting) return;
    if (auto delegate = waiting->lock()) delegate->downLoadImageDidFailForURL(url);
}

}  // namespace zorvan
