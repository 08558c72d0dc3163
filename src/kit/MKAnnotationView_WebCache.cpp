/*
 * Static entry points that load a picture by address into a map annotation view, each shorter form
 * funnelling into the full success/failure call. The binding helper ties an adapter of this class
 * to the view. That adapter is the delegate handed to the shared PixlodeManager, so a new request
 * first cancels whatever the adapter had pending. When the manager reports a finished image, the
 * adapter sets it on the view it holds weakly.
 */
#include "kit/MKAnnotationView_WebCache.h"

#include "service/web_cache_binding.h"

namespace zorvan {

namespace {
using Binding = web_cache_binding<MKAnnotationView_WebCache, ui::MapAnnotationView>;
}

void MKAnnotationView_WebCache::setImageWithURL_placeholderImage_options_success_failure(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
    PixlodeManager::Success success, PixlodeManager::Failure failure) {
    if (!view) return;
    auto manager = PixlodeManager::sharedManager();
    auto adapter = Binding::of(view);
    // Cancelling before the placeholder goes in keeps an earlier request for this view from
    // delivering its picture over the new one.
    manager->cancelForDelegate(adapter.get());
    // The placeholder is set even when no request follows; setImageWithURL and
    // setImageWithURL_success_failure pass a null one.
    view->setImage(placeholder);
    // With an empty address the placeholder stays, no request is made and neither callback is ever
    // called.
    if (url.empty()) return;
    manager->downloadWithURL_delegate_options_success_failure(
        url, adapter, options, std::move(success), std::move(failure));
}

void MKAnnotationView_WebCache::setImageWithURL_placeholderImage_options(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options) {
    setImageWithURL_placeholderImage_options_success_failure(view, url, placeholder, options,
                                                             nullptr, nullptr);
}

void MKAnnotationView_WebCache::setImageWithURL(const ViewPtr& view, const std::string& url) {
    setImageWithURL_placeholderImage_options(view, url, nullptr, 0);
}

void MKAnnotationView_WebCache::setImageWithURL_placeholderImage(const ViewPtr& view,
                                                                 const std::string& url,
                                                                 const gfx::ImagePtr& placeholder) {
    setImageWithURL_placeholderImage_options(view, url, placeholder, 0);
}

void MKAnnotationView_WebCache::setImageWithURL_success_failure(const ViewPtr& view,
                                                                const std::string& url,
                                                                PixlodeManager::Success success,
                                                                PixlodeManager::Failure failure) {
    setImageWithURL_placeholderImage_options_success_failure(
        view, url, nullptr, 0, std::move(success), std::move(failure));
}

void MKAnnotationView_WebCache::cancelCurrentImageLoad(const ViewPtr& view) {
    if (!view) return;
    // find can come back empty, and then there is nothing to cancel.
    if (auto adapter = Binding::find(view.get()))
        PixlodeManager::sharedManager()->cancelForDelegate(adapter.get());
}

void MKAnnotationView_WebCache::webImageManager_didFinishWithImage(PixlodeManager&,
                                                                   const gfx::ImagePtr& image) {
    // The view is held weakly; if it is gone by the time the download ends, the image is dropped.
    if (auto view = view_.lock()) view->setImage(image);
}

}  // namespace zorvan
