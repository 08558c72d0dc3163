/*
 * Loads web images into the normal-state background of buttons through the shared PixlodeManager.
 * A per-button adapter from web_cache_binding acts as the manager's delegate. Each entry point
 * first cancels that adapter's pending request. It then shows the placeholder for an empty URL,
 * shows a cached image at once, or shows the placeholder while an optional download runs. The club
 * variants take a placeholder view added as a subview, and return whether an image was shown or
 * requested. A finished download removes ClubNoImgPlaceholderView subviews and shows the image,
 * with rounded corners on a RoundButton.
 */
#include "service/UIButton_WebCache.h"

#include "general/UIImage_Category.h"
#include "service/ClubNoImgPlaceholderView.h"
#include "service/RoundButton.h"
#include "service/web_cache_binding.h"

namespace zorvan {

namespace {

using Binding = web_cache_binding<UIButton_WebCache, ui::Button>;

}  // namespace

// Only RoundButton instances get a rounded copy of the image. Every button sets only the Normal
// state, so other states keep whatever they had.
void UIButton_WebCache::show(ui::Button& view, const gfx::ImagePtr& image) {
    gfx::ImagePtr shown =
        dynamic_cast<RoundButton*>(&view) ? UIImage_Category::roundCorners(image) : image;
    view.setBackgroundImage_forState(shown, ui::ControlState::Normal);
}

void UIButton_WebCache::setImageWithURL_placeholderImage_options_autonDownloadImage(
    const ButtonPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
    bool autoDownload) {
    // A null button is ignored before any adapter is made or any request is cancelled.
    if (!view) return;
    auto manager = PixlodeManager::sharedManager();
    auto adapter = Binding::of(view);
    // The cancel comes before any image is set, so a pending request for the button's previous URL
    // is dropped first.
    manager->cancelForDelegate(adapter.get());
    // An empty URL just shows the placeholder, which may be null, and never downloads.
    if (url.empty()) {
        view->setBackgroundImage_forState(placeholder, ui::ControlState::Normal);
        return;
    }
    // A cache hit is shown directly, and the placeholder is never set.
    if (auto image = manager->imageWithURL(url)) {
        show(*view, image);
        return;
    }
    view->setBackgroundImage_forState(placeholder, ui::ControlState::Normal);
    // Without autoDownload, a cache miss leaves only the placeholder showing.
    if (autoDownload) manager->downloadWithURL_delegate_options(url, adapter, options);
}

void UIButton_WebCache::setImageWithURL(const ButtonPtr& view, const std::string& url) {
    // No placeholder and no download, so the button changes only when the image is already cached;
    // otherwise its background is set to null.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, nullptr, 0, false);
}

void UIButton_WebCache::setImageWithURL_placeholderImage(const ButtonPtr& view,
                                                         const std::string& url,
                                                         const gfx::ImagePtr& placeholder) {
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, 0, false);
}

void UIButton_WebCache::setImageWithURL_placeholderImage_options(const ButtonPtr& view,
                                                                 const std::string& url,
                                                                 const gfx::ImagePtr& placeholder,
                                                                 int options) {
    // Buttons do not download through the short forms.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, options,
                                                                false);
}

void UIButton_WebCache::setImageWithURL_autonDownloadImage(const ButtonPtr& view,
                                                           const std::string& url,
                                                           bool autoDownload) {
    // The same as the full form with a null placeholder and options 0.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, nullptr, 0,
                                                                autoDownload);
}

void UIButton_WebCache::setImageWithURL_placeholderImage_autonDownloadImage(
    const ButtonPtr& view, const std::string& url, const gfx::ImagePtr& placeholder,
    bool autoDownload) {
    // The same as the full form with options 0.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, 0,
                                                                autoDownload);
}

// Returns false for a null button, an empty URL, or a cache miss without autoDownload. Returns
// true when a cached image was shown or a download was requested. Earlier placeholder views are
// left in place; the shorter club form removes them first.
bool UIButton_WebCache::setImageWithClubURL_placeholderImage_options_autonDownloadImage(
    const ButtonPtr& view, const std::string& url, const std::shared_ptr<ui::View>& placeholderView,
    int options, bool autoDownload) {
    if (!view) return false;
    auto manager = PixlodeManager::sharedManager();
    auto adapter = Binding::of(view);
    manager->cancelForDelegate(adapter.get());
    if (url.empty()) {
        // The placeholder view is added only when there is one and no image is shown.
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

bool UIButton_WebCache::setImageWithClubURL_placeholderImage_autonDownloadImage(
    const ButtonPtr& view, const std::string& url, const std::shared_ptr<ui::View>& placeholderView,
    bool autoDownload) {
    // Earlier placeholder views are removed before the new one is added, so only one stays.
    deletePlaceholderView(view);
    return setImageWithClubURL_placeholderImage_options_autonDownloadImage(
        view, url, placeholderView, 0, autoDownload);
}

void UIButton_WebCache::deletePlaceholderView(const ButtonPtr& view) {
    if (!view) return;
    std::vector<std::shared_ptr<ui::View>> placeholders;
    // Matches are gathered first and removed afterwards, so removing them does not happen while
    // the subviews are being walked.
    for (const auto& subview : view->subviews())
        if (dynamic_cast<ClubNoImgPlaceholderView*>(subview.get())) placeholders.push_back(subview);
    for (const auto& placeholder : placeholders)
        placeholder->removeFromSuperview();
}

void UIButton_WebCache::setImageWithURL_placeholderImage_options_success_failure(
    const ButtonPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
    PixlodeManager::Success success, PixlodeManager::Failure failure) {
    // This form always downloads on a cache miss and hands both callbacks to the manager. An empty
    // URL or a cache hit returns without calling either callback.
    if (!view) return;
    auto manager = PixlodeManager::sharedManager();
    auto adapter = Binding::of(view);
    manager->cancelForDelegate(adapter.get());
    if (url.empty()) {
        view->setBackgroundImage_forState(placeholder, ui::ControlState::Normal);
        return;
    }
    if (auto image = manager->imageWithURL(url)) {
        show(*view, image);
        return;
    }
    view->setBackgroundImage_forState(placeholder, ui::ControlState::Normal);
    manager->downloadWithURL_delegate_options_success_failure(
        url, adapter, options, std::move(success), std::move(failure));
}

void UIButton_WebCache::setImageWithURL_success_failure(const ButtonPtr& view,
                                                        const std::string& url,
                                                        PixlodeManager::Success success,
                                                        PixlodeManager::Failure failure) {
    setImageWithURL_placeholderImage_options_success_failure(
        view, url, nullptr, 0, std::move(success), std::move(failure));
}

void UIButton_WebCache::setImageWithURL_placeholderImage_success_failure(
    const ButtonPtr& view, const std::string& url, const gfx::ImagePtr& placeholder,
    PixlodeManager::Success success, PixlodeManager::Failure failure) {
    setImageWithURL_placeholderImage_options_success_failure(
        view, url, placeholder, 0, std::move(success), std::move(failure));
}

void UIButton_WebCache::cancelCurrentImageLoad(const ButtonPtr& view) {
    if (!view) return;
    // find is used instead of of, so a button that never loaded gets no adapter just to be
    // cancelled.
    if (auto adapter = Binding::find(view.get()))
        PixlodeManager::sharedManager()->cancelForDelegate(adapter.get());
}

void UIButton_WebCache::webImageManager_didFinishWithImage(PixlodeManager&,
                                                           const gfx::ImagePtr& image) {
    // The adapter holds the button weakly. A button that is gone, or a null image, ends the
    // callback without effect.
    auto view = button_.lock();
    if (!view || !image) return;
    // Club placeholder views are cleared before the downloaded image is shown.
    deletePlaceholderView(view);
    show(*view, image);
}

}  // namespace zorvan
