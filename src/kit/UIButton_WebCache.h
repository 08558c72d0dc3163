/*
 * Declares the button side of web-picture loading: static entry points that take the button
 * itself, plus an instance that acts as the loader's delegate for one button. The static methods
 * are layered. Short forms forward defaults to three long forms: plain, under a placeholder view,
 * and with success and failure blocks. The instance holds its button weakly, so a delegate that
 * stays registered never keeps a button alive. Its only job is to pass the finished picture on.
 */
#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"
#include "gfx/image.h"
#include "service/PixlodeManager.h"
#include "ui/button.h"

namespace zorvan {

// Pictures by address as a button's background picture for the normal state, as the image
// views have them (a RoundButton clips them to a circle). The short forms without a download
// flag do not download: such a button shows only a picture already in memory or on disk.
// Main thread only.
class UIButton_WebCache : public fnd::Object, public PixlodeManagerDelegate {
  public:
    using ButtonPtr = std::shared_ptr<ui::Button>;

    // Binds the delegate to one button; webImageManager_didFinishWithImage later hands this weak
    // pointer to the loader.
    explicit UIButton_WebCache(std::weak_ptr<ui::Button> button) : button_(std::move(button)) {}

    // The only plain form where the caller chooses both options and autoDownload; every plain
    // short form ends here.
    static void setImageWithURL_placeholderImage_options_autonDownloadImage(
        const ButtonPtr& button, const std::string& url, const gfx::ImagePtr& placeholder,
        int options, bool autoDownload);
    // Equivalent to the long form with no placeholder, options 0 and autoDownload false.
    static void setImageWithURL(const ButtonPtr& button, const std::string& url);
    static void setImageWithURL_placeholderImage(const ButtonPtr& button, const std::string& url,
                                                 const gfx::ImagePtr& placeholder);
    static void setImageWithURL_placeholderImage_options(const ButtonPtr& button,
                                                         const std::string& url,
                                                         const gfx::ImagePtr& placeholder,
                                                         int options);
    static void setImageWithURL_autonDownloadImage(const ButtonPtr& button, const std::string& url,
                                                   bool autoDownload);
    static void setImageWithURL_placeholderImage_autonDownloadImage(
        const ButtonPtr& button, const std::string& url, const gfx::ImagePtr& placeholder,
        bool autoDownload);
    // Returns what loadClub returns; the short form below clears earlier placeholder views before
    // calling this one.
    static bool setImageWithClubURL_placeholderImage_options_autonDownloadImage(
        const ButtonPtr& button, const std::string& url,
        const std::shared_ptr<ui::View>& placeholderView, int options, bool autoDownload);
    static bool setImageWithClubURL_placeholderImage_autonDownloadImage(
        const ButtonPtr& button, const std::string& url,
        const std::shared_ptr<ui::View>& placeholderView, bool autoDownload);
    static void deletePlaceholderView(const ButtonPtr& button);
    // The long form behind the block-taking short forms; the blocks are taken by value and moved
    // on.
    static void setImageWithURL_placeholderImage_options_success_failure(
        const ButtonPtr& button, const std::string& url, const gfx::ImagePtr& placeholder,
        int options, PixlodeManager::Success success, PixlodeManager::Failure failure);
    static void setImageWithURL_success_failure(const ButtonPtr& button, const std::string& url,
                                                PixlodeManager::Success success,
                                                PixlodeManager::Failure failure);
    static void setImageWithURL_placeholderImage_success_failure(const ButtonPtr& button,
                                                                 const std::string& url,
                                                                 const gfx::ImagePtr& placeholder,
                                                                 PixlodeManager::Success success,
                                                                 PixlodeManager::Failure failure);
    // Cancels the loader's pending work for this button.
    static void cancelCurrentImageLoad(const ButtonPtr& button);

    void webImageManager_didFinishWithImage(PixlodeManager&, const gfx::ImagePtr& image) override;

  private:
    // Clips the picture for a RoundButton and otherwise sets it unchanged, always as the
    // normal-state background.
    static void show(ui::Button& button, const gfx::ImagePtr& image);

    // Weak, so the delegate never owns the button; it may have expired by the time a picture
    // arrives.
    std::weak_ptr<ui::Button> button_;
};

}  // namespace zorvan
