/*
 * Loads pictures by address into image views by passing every request to the shared
 * web_cache_loading template. The template is instantiated for image views, with ImageViewPicture
 * as the way to set a picture. Short forms fill in defaults (no placeholder, options 0) and funnel
 * into three long forms: plain loading, loading under a placeholder view, and loading with success
 * and failure blocks. Short forms without an explicit flag pass autoDownload true, unlike the
 * button version. setRoundImage shows a picture already at hand with the same clipping, and the
 * instance relays the loader's finished picture to its weakly held view.
 */
#include "kit/UIImageView_WebCache.h"

#include "kit/RoundImageView.h"
#include "kit/UIImage_Category.h"
#include "kit/web_cache_loading.h"

namespace zorvan {

namespace {

// Placeholders go on as given; loaded pictures are clipped for the round kind.
struct ImageViewPicture {
    // Sets the picture exactly as given, with no clipping.
    static void put(ui::ImageView& view, const gfx::ImagePtr& image) { view.setImage(image); }
    static void show(ui::ImageView& view, const gfx::ImagePtr& image) {
        // The runtime type decides the clipping: only a RoundImageView gets roundCorners applied.
        if (dynamic_cast<RoundImageView*>(&view)) {
            view.setImage(UIImage_Category::roundCorners(image));
        } else {
            view.setImage(image);
        }
    }
};

using ImageViewLoading = web_cache_loading<UIImageView_WebCache, ui::ImageView, ImageViewPicture>;

}  // namespace

void UIImageView_WebCache::show(ui::ImageView& view, const gfx::ImagePtr& image) {
    ImageViewPicture::show(view, image);
}

void UIImageView_WebCache::setImageWithURL_placeholderImage_options_autonDownloadImage(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
    bool autoDownload) {
    ImageViewLoading::load(view, url, placeholder, options, autoDownload);
}

void UIImageView_WebCache::setImageWithURL(const ViewPtr& view, const std::string& url) {
    // Downloads by default, so a plain image view asks for a missing picture, where the button
    // form does not.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, nullptr, 0, true);
}

void UIImageView_WebCache::setImageWithURL_placeholderImage(const ViewPtr& view,
                                                            const std::string& url,
                                                            const gfx::ImagePtr& placeholder) {
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, 0, true);
}

void UIImageView_WebCache::setImageWithURL_placeholderImage_options(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options) {
    // options is passed through, but autoDownload is still fixed to true here.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, options,
                                                                true);
}

void UIImageView_WebCache::setImageWithURL_autonDownloadImage(const ViewPtr& view,
                                                              const std::string& url,
                                                              bool autoDownload) {
    // Only these flag-taking forms let the caller turn the download off.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, nullptr, 0,
                                                                autoDownload);
}

void UIImageView_WebCache::setImageWithURL_placeholderImage_autonDownloadImage(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder,
    bool autoDownload) {
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, 0,
                                                                autoDownload);
}

bool UIImageView_WebCache::setImageWithClubURL_placeholderImage_options_autonDownloadImage(
    const ViewPtr& view, const std::string& url, const std::shared_ptr<ui::View>& placeholderView,
    int options, bool autoDownload) {
    // The boolean result is passed straight through from loadClub.
    return ImageViewLoading::loadClub(view, url, placeholderView, options, autoDownload);
}

bool UIImageView_WebCache::setImageWithClubURL_placeholderImage_autonDownloadImage(
    const ViewPtr& view, const std::string& url, const std::shared_ptr<ui::View>& placeholderView,
    bool autoDownload) {
    // This short form clears earlier placeholder views before forwarding with options 0; the
    // options form does not call deletePlaceholderView itself.
    deletePlaceholderView(view);
    return setImageWithClubURL_placeholderImage_options_autonDownloadImage(
        view, url, placeholderView, 0, autoDownload);
}

void UIImageView_WebCache::deletePlaceholderView(const ViewPtr& view) {
    ImageViewLoading::deletePlaceholderView(view);
}

void UIImageView_WebCache::setImageWithURL_placeholderImage_options_success_failure(
    const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
    PixlodeManager::Success success, PixlodeManager::Failure failure) {
    // The blocks are moved into the loader; this path has no autoDownload flag.
    ImageViewLoading::loadWithBlocks(view, url, placeholder, options, std::move(success),
                            std::move(failure));
}

void UIImageView_WebCache::setImageWithURL_success_failure(const ViewPtr& view,
                                                           const std::string& url,
                                                           PixlodeManager::Success success,
                                                           PixlodeManager::Failure failure) {
    // No placeholder and options 0; the blocks are moved on unchanged.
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
    // A null view or null image is ignored, so the view keeps whatever picture it had.
    if (view && image) show(*view, image);
}

void UIImageView_WebCache::cancelCurrentImageLoad(const ViewPtr& view) {
    // Withdraws the loader's pending work for this view.
    ImageViewLoading::cancel(view);
}

void UIImageView_WebCache::webImageManager_didFinishWithImage(PixlodeManager&,
                                                              const gfx::ImagePtr& image) {
    // view_ is weak and may have expired by the time the picture arrives; the check is left to
    // finish.
    ImageViewLoading::finish(view_, image);
}

}  // namespace zorvan
