#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"
#include "gfx/image.h"
#include "service/PixlodeManager.h"
#include "ui/image_view.h"

namespace zorvan {

// Pictures by address for any image view: shown at once from memory or file, else after a
// download through the image loader. Each call first withdraws the view's earlier requests, so
// the last address set wins. A RoundImageView shows its pictures clipped to a circle. An empty
// address is no address. Main thread only.
class UIImageView_WebCache : public fnd::Object, public PixlodeManagerDelegate {
  public:
    using ViewPtr = std::shared_ptr<ui::ImageView>;

    explicit UIImageView_WebCache(std::weak_ptr<ui::ImageView> view) : view_(std::move(view)) {}

    // Shows the picture when it is at hand; else the placeholder, and when `autoDownload` is set
    // a download starts.
    static void setImageWithURL_placeholderImage_options_autonDownloadImage(
        const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
        bool autoDownload);
    static void setImageWithURL(const ViewPtr& view, const std::string& url);
    static void setImageWithURL_placeholderImage(const ViewPtr& view, const std::string& url,
                                                 const gfx::ImagePtr& placeholder);
    static void setImageWithURL_placeholderImage_options(const ViewPtr& view,
                                                         const std::string& url,
                                                         const gfx::ImagePtr& placeholder,
                                                         int options);
    static void setImageWithURL_autonDownloadImage(const ViewPtr& view, const std::string& url,
                                                   bool autoDownload);
    static void setImageWithURL_placeholderImage_autonDownloadImage(
        const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder,
        bool autoDownload);

    // With a placeholder view laid over the image view while the picture is missing. True when
    // the picture is shown or on its way.
    static bool setImageWithClubURL_placeholderImage_options_autonDownloadImage(
        const ViewPtr& view, const std::string& url,
        const std::shared_ptr<ui::View>& placeholderView, int options, bool autoDownload);
    static bool setImageWithClubURL_placeholderImage_autonDownloadImage(
        const ViewPtr& view, const std::string& url,
        const std::shared_ptr<ui::View>& placeholderView, bool autoDownload);
    // Removes the view's ClubNoImgPlaceholderView subviews.
    static void deletePlaceholderView(const ViewPtr& view);

    // Always downloads a missing picture; the blocks run for a download (not for a picture at
    // hand).
    static void setImageWithURL_placeholderImage_options_success_failure(
        const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
        PixlodeManager::Success success, PixlodeManager::Failure failure);
    static void setImageWithURL_success_failure(const ViewPtr& view, const std::string& url,
                                                PixlodeManager::Success success,
                                                PixlodeManager::Failure failure);
    static void setImageWithURL_placeholderImage_success_failure(const ViewPtr& view,
                                                                 const std::string& url,
                                                                 const gfx::ImagePtr& placeholder,
                                                                 PixlodeManager::Success success,
                                                                 PixlodeManager::Failure failure);

    // Shows a picture (clipped for a RoundImageView); nullptr does nothing.
    static void setRoundImage(const ViewPtr& view, const gfx::ImagePtr& image);
    static void cancelCurrentImageLoad(const ViewPtr& view);

    void webImageManager_didFinishWithImage(PixlodeManager&, const gfx::ImagePtr& image) override;

  private:
    static void show(ui::ImageView& view, const gfx::ImagePtr& image);

    std::weak_ptr<ui::ImageView> view_;
};

}  // namespace zorvan
