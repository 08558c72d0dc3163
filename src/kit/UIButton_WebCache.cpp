/*
 * Loads pictures by address into a button's normal-state background by passing every request to
 * the shared web_cache_loading template. The template is instantiated for buttons, with
 * ButtonPicture as the way to set a picture. The many entry points are short forms that fill in
 * defaults (no placeholder, options 0) and funnel into one of three long forms: plain loading,
 * loading under a placeholder view, and loading with success and failure blocks. Unlike the
 * image-view version, every short form without an explicit flag passes autoDownload false. The
 * instance side only relays the loader's finished picture to its weakly held button.
 */
#include "kit/UIButton_WebCache.h"

#include "kit/RoundButton.h"
#include "kit/UIImage_Category.h"
#include "kit/web_cache_loading.h"

namespace zorvan {

namespace {

// Placeholders go on as given; loaded pictures are clipped for the round kind.
struct ButtonPicture {
    // Both helpers set only the normal state's background picture.
    static void put(ui::Button& view, const gfx::ImagePtr& image) {
        view.setBackgroundImage_forState(image, ui::ControlState::Normal);
    }
    static void show(ui::Button& view, const gfx::ImagePtr& image) {
        // The runtime type decides the clipping: a RoundButton gets the picture passed through
        // roundCorners, and any other button gets it unchanged.
        gfx::ImagePtr shown =
            dynamic_cast<RoundButton*>(&view) ? UIImage_Category::roundCorners(image) : image;
        put(view, shown);
    }
};

using ButtonLoading = web_cache_loading<UIButton_WebCache, ui::Button, ButtonPicture>;

}  // namespace

void UIButton_WebCache::show(ui::Button& view, const gfx::ImagePtr& image) {
    ButtonPicture::show(view, image);
}

void UIButton_WebCache::setImageWithURL_placeholderImage_options_autonDownloadImage(
    const ButtonPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
    bool autoDownload) {
    ButtonLoading::load(view, url, placeholder, options, autoDownload);
}

void UIButton_WebCache::setImageWithURL(const ButtonPtr& view, const std::string& url) {
    // autoDownload is false here, unlike UIImageView_WebCache::setImageWithURL, which passes true.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, nullptr, 0, false);
}

void UIButton_WebCache::setImageWithURL_placeholderImage(const ButtonPtr& view,
                                                         const std::string& url,
                                                         const gfx::ImagePtr& placeholder) {
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, 0, false);
}

// Like every short form without a flag, this one passes autoDownload false, so options alone
// cannot turn a download on.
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
    // Only the forms that take autoDownload let a caller ask for a download for a button.
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, nullptr, 0,
                                                                autoDownload);
}

void UIButton_WebCache::setImageWithURL_placeholderImage_autonDownloadImage(
    const ButtonPtr& view, const std::string& url, const gfx::ImagePtr& placeholder,
    bool autoDownload) {
    setImageWithURL_placeholderImage_options_autonDownloadImage(view, url, placeholder, 0,
                                                                autoDownload);
}

bool UIButton_WebCache::setImageWithClubURL_placeholderImage_options_autonDownloadImage(
    const ButtonPtr& view, const std::string& url, const std::shared_ptr<ui::View>& placeholderView,
    int options, bool autoDownload) {
    // The boolean result is passed straight through from loadClub.
    return ButtonLoading::loadClub(view, url, placeholderView, options, autoDownload);
}

bool UIButton_WebCache::setImageWithClubURL_placeholderImage_autonDownloadImage(
    const ButtonPtr& view, const std::string& url, const std::shared_ptr<ui::View>& placeholderView,
    bool autoDownload) {
    // This short form clears earlier placeholder views before forwarding with options 0; the
    // options form does not call deletePlaceholderView itself.
    deletePlaceholderView(view);
    return setImageWithClubURL_placeholderImage_options_autonDownloadImage(
        view, url, placeholderView, 0, autoDownload);
}

void UIButton_WebCache::deletePlaceholderView(const ButtonPtr& view) {
    ButtonLoading::deletePlaceholderView(view);
}

void UIButton_WebCache::setImageWithURL_placeholderImage_options_success_failure(
    const ButtonPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
    PixlodeManager::Success success, PixlodeManager::Failure failure) {
    // The blocks are moved into the loader; this path has no autoDownload flag.
    ButtonLoading::loadWithBlocks(view, url, placeholder, options, std::move(success),
                            std::move(failure));
}

void UIButton_WebCache::setImageWithURL_success_failure(const ButtonPtr& view,
                                                        const std::string& url,
                                                        PixlodeManager::Success success,
                                                        PixlodeManager::Failure failure) {
    // No placeholder and options 0; the blocks are moved on unchanged.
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
    // Withdraws the loader's pending work for this button.
    ButtonLoading::cancel(view);
}

void UIButton_WebCache::webImageManager_didFinishWithImage(PixlodeManager&,
                                                           const gfx::ImagePtr& image) {
    // button_ is weak, so finish may receive an expired pointer; this relay does no check of its
    // own.
    ButtonLoading::finish(button_, image);
}

}  // namespace zorvan
