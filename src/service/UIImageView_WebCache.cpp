/*
 * Loads web images into image views through the shared PixlodeManager. A per-view adapter from
 * web_cache_binding acts as the manager's delegate. Every load first cancels that adapter's
 * pending request. It then shows the placeholder for an empty URL, shows a cached image at once,
 * or shows the placeholder while a download runs. The club variants use a placeholder subview
 * instead of an image and report whether an image was shown or requested. A finished download
 * clears ClubNoImgPlaceholderView subviews and shows the image, rounded for a RoundImageView.
 */
#include "service/UIImageView_WebCache.h"

#include "general/UIImage_Category.h"
#include "service/ClubNoImgPlaceholderView.h"
#include "service/RoundImageView.h"
#include "service/web_cache_binding.h"

namespace zorvan {

namespace {

using Binding = web_cache_binding<UIImageView_WebCache, ui::ImageView>;

}  // namespace

void UIImageView_WebCache::show(ui::ImageView& view, const gfx::ImagePtr& image) {
    // Only RoundImageView instances get a rounded copy of the image; other views show it
    // unchanged.
    if (dynamic_cast<RoundImageView*>(&view)) {
        view.setImage(UIImage_Category::roundCorners(image));
    } else {
        view.setImage(image);
    }
}

void UIImageView_WebCache::setImageWithURL_placeholderImage_options_autonDownloadImage(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
    bool autoDownload) {
    // A null view is ignored before any adapter is made or any request is cancelled.
    if (!view) return;
    auto manager = PixlodeManager::sharedManager();
    auto adapter = Binding::of(view);
    // The cancel comes first, so a pending request for the view's previous URL is dropped before
    // the new image or placeholder is set.
    manager->cancelForDelegate(adapter.get());
    // An empty URL shows the placeholder, which may be null, and never downloads.
    if (url.empty()) {
        view->setImage(placeholder);
        return;
    }
    // A cache hit is shown directly, without the placeholder.
    if (auto image = manager->imageWithURL(url)) {
        show(*view, image);
        return;
    }
    view->setImage(placeholder);
    // On a miss the placeholder stays until the download ends, or for good when autoDownload is
    // false.
    if (autoDownload) manager->downloadWithURL_delegate_options(url, adapter, options);
}

void UIImageView_WebCache::setImageWithURL(const ViewPtr& view, const std::string& url) {
    // Unlike the button form, image views download by default on a cache miss.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, nullptr, 0, true);
}

void UIImageView_WebCache::setImageWithURL_placeholderImage(const ViewPtr& view,
                                                            const std::string& url,
                                                            const gfx::ImagePtr& placeholder) {
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, 0, true);
}

void UIImageView_WebCache::setImageWithURL_placeholderImage_options(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options) {
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, options,
                                                                true);
}

void UIImageView_WebCache::setImageWithURL_autonDownloadImage(const ViewPtr& view,
                                                              const std::string& url,
                                                              bool autoDownload) {
    // The same as the full form with a null placeholder and options 0.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, nullptr, 0,
                                                                autoDownload);
}

void UIImageView_WebCache::setImageWithURL_placeholderImage_autonDownloadImage(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder,
    bool autoDownload) {
    // The same as the full form with options 0.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, 0,
                                                                autoDownload);
}

// Returns false for a null view, an empty URL, or a miss without autoDownload. Returns true when a
// cached image was shown or a download was requested. Earlier placeholder views stay; the shorter
// club form clears them first.
bool UIImageView_WebCache::setImageWithClubURL_placeholderImage_options_autonDownloadImage(
    const ViewPtr& view, const std::string& url, const std::shared_ptr<ui::View>& placeholderView,
    int options, bool autoDownload) {
    if (!view) return false;
    auto manager = PixlodeManager::sharedManager();
    auto adapter = Binding::of(view);
    manager->cancelForDelegate(adapter.get());
    if (url.empty()) {
        if (placeholderView) view->addSubview(placeholderView);
        return false;
    }
    if (auto image = manager->imageWithURL(url)) {
        show(*view, image);
        return true;
    }
    if (placeholderView) view->addSubview(placeholderView);
    if (!autoDownload) return false;
    manager->downloadWithURL_delegate_options(url, adapter, options);
    return true;
}

bool UIImageView_WebCache::setImageWithClubURL_placeholderImage_autonDownloadImage(
    const ViewPtr& view, const std::string& url, const std::shared_ptr<ui::View>& placeholderView,
    bool autoDownload) {
    // Earlier placeholder views are cleared so that only the new one remains.
    deletePlaceholderView(view);
    return setImageWithClubURL_placeholderImage_options_autonDownloadImage(
        view, url, placeholderView, 0, autoDownload);
}

void UIImageView_WebCache::deletePlaceholderView(const ViewPtr& view) {
    if (!view) return;
    std::vector<std::shared_ptr<ui::View>> placeholders;
    // Matches are collected first and removed in a second pass, after the walk over subviews is
    // done.
    for (const auto& subview : view->subviews())
        if (dynamic_cast<ClubNoImgPlaceholderView*>(subview.get())) placeholders.push_back(subview);
    for (const auto& placeholder : placeholders)
        placeholder->removeFromSuperview();
}

void UIImageView_WebCache::setImageWithURL_placeholderImage_options_success_failure(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
    PixlodeManager::Success success, PixlodeManager::Failure failure) {
    // On a miss this form always downloads, passing both callbacks to the manager. An empty URL or
    // a cache hit returns without calling either callback.
    if (!view) return;
    auto manager = PixlodeManager::sharedManager();
    auto adapter = Binding::of(view);
    manager->cancelForDelegate(adapter.get());
    if (url.empty()) {
        view->setImage(placeholder);
        return;
    }
    if (auto image = manager->imageWithURL(url)) {
        show(*view, image);
        return;
    }
    view->setImage(placeholder);
    manager->downloadWithURL_delegate_options_success_failure(
        url, adapter, options, std::move(success), std::move(failure));
}

void UIImageView_WebCache::setImageWithURL_success_failure(const ViewPtr& view,
                                                           const std::string& url,
                                                           PixlodeManager::Success success,
                                                           PixlodeManager::Failure failure) {
    setImageWithURL_placeholderImage_options_success_failure(
        view, url, nullptr, 0, std::move(success), std::move(failure));
}

void UIImageView_WebCache::setImageWithURL_placeholderImage_success_failure(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder,
    PixlodeManager::Success success, PixlodeManager::Failure failure) {
    setImageWithURL_placeholderImage_options_success_failure(
        view, url, placeholder, 0, std::move(success), std::move(failure));
}

void UIImageView_WebCache::setRoundImage(const ViewPtr& view, const gfx::ImagePtr& image) {
    // Goes through show, so the image is rounded only when the view is a RoundImageView. A null
    // view or a null image does nothing.
    if (view && image) show(*view, image);
}

void UIImageView_WebCache::cancelCurrentImageLoad(const ViewPtr& view) {
    if (!view) return;
    // find is used instead of of, so a view that never loaded does not get an adapter just to be
    // cancelled.
    if (auto adapter = Binding::find(view.get()))
        PixlodeManager::sharedManager()->cancelForDelegate(adapter.get());
}

void UIImageView_WebCache::webImageManager_didFinishWithImage(PixlodeManager&,
                                                              const gfx::ImagePtr& image) {
    // The adapter holds the view weakly. A view that is gone, or a null image, makes this a no-op.
    auto view = view_.lock();
    if (!view || !image) return;
    // Club placeholder views are removed before the downloaded image is shown.
    deletePlaceholderView(view);
    show(*view, image);
}

}  // namespace zorvan
