/*
 * Declares the picture loader for map annotation views. The static calls are keyed by the view.
 * Each instance is the PixlodeManager delegate for one view and holds it weakly, so a pending
 * download does not keep the view alive.
 */
#pragma once

#include <memory>
#include <string>

#include "fnd/object.h"
#include "gfx/image.h"
#include "service/PixlodeManager.h"
#include "ui/map_view.h"

namespace zorvan {

// Pictures by address for map annotation views: the placeholder at once, the picture when its
// request ends (no look-up first, no rounding). Main thread only.
class MKAnnotationView_WebCache : public fnd::Object, public PixlodeManagerDelegate {
  public:
    using ViewPtr = std::shared_ptr<ui::MapAnnotationView>;

    // Built for one view; the view is never owned.
    explicit MKAnnotationView_WebCache(std::weak_ptr<ui::MapAnnotationView> view)
        : view_(std::move(view)) {}

    // options is handed to the manager unchanged; no success or failure callback.
    static void setImageWithURL_placeholderImage_options(const ViewPtr& view,
                                                         const std::string& url,
                                                         const gfx::ImagePtr& placeholder,
                                                         int options);
    // All other setImage forms end here; a null view does nothing, not even the placeholder.
    static void setImageWithURL_placeholderImage_options_success_failure(
        const ViewPtr& view, const std::string& url, const gfx::ImagePtr& placeholder, int options,
        PixlodeManager::Success success, PixlodeManager::Failure failure);
    static void setImageWithURL(const ViewPtr& view, const std::string& url);
    static void setImageWithURL_placeholderImage(const ViewPtr& view, const std::string& url,
                                                 const gfx::ImagePtr& placeholder);
    static void setImageWithURL_success_failure(const ViewPtr& view, const std::string& url,
                                                PixlodeManager::Success success,
                                                PixlodeManager::Failure failure);
    // Stops a pending load for the view without touching the picture it shows.
    static void cancelCurrentImageLoad(const ViewPtr& view);

    // Called by the manager when the request ends with an image.
    void webImageManager_didFinishWithImage(PixlodeManager&, const gfx::ImagePtr& image) override;

  private:
    // Weak so the adapter and its pending request cannot outlive or pin the view.
    std::weak_ptr<ui::MapAnnotationView> view_;
};

}  // namespace zorvan
