#pragma once

#include <memory>
#include <string>

#include "base/notification_names.h"
#include "service/GRImageModel.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace zorvan {

class GRImageZoomHandler;
class GRProgressView;
class qiv_scan_scroll_delegate;

// One page of the image browser: the zoomable picture, the download ring while it loads and
// a round retry button after a failure. Answers about any address other than the page's
// current one are ignored, so a reused page never shows its former picture. One tap closes
// every browser; two taps zoom in or back out. Main thread only (answers from the image
// model are moved to it).
class GRTableViewCellHandler : public ui::TableViewCell, public GRImageModelDelegate {
  public:
    static constexpr const char* kStopPreviewNotification = "notificationStopPreview";
    static constexpr const char* kClearMemoryNotification =
        notification_names::kNotificationClearMemory;

    void initWithStyle_reuseIdentifier(ui::TableViewCellStyle style,
                                       std::string reuseIdentifier) override;

    void set_image_zoom_delegate(std::weak_ptr<qiv_scan_scroll_delegate> delegate);
    // The page's size: the ring covers it, the retry button is a circle of a quarter of its
    // width in its middle.
    void setSize(gfx::Size size);
    // Empties the page and loads the address.
    void setImageName(const std::string& url);
    const std::string& imageName() const { return imageName_; }
    // No picture, no ring, no retry button.
    void refreshUI();

    const std::shared_ptr<GRImageZoomHandler>& imageZoomHandler() const { return zoom_; }
    const std::shared_ptr<GRProgressView>& progressView() const { return progress_; }
    const std::shared_ptr<ui::View>& reloadView() const { return reload_; }

    void downLoadImageWithProgress_forURL(float fraction, const std::string& url) override;
    void downLoadImageDidSucceedWithImage_forURL(const gfx::ImagePtr& image,
                                                 const std::string& url) override;
    void downLoadImageDidFailForURL(const std::string& url) override;

  private:
    // Runs `change` on the main queue if the answer is still about this page's address.
    void onMainFor(const std::string& url, std::function<void(GRTableViewCellHandler&)> change);
    void reloadGrAction();
    void singleTap();
    void doubleTap();

    std::string imageName_;
    gfx::Size size_;
    std::shared_ptr<GRImageZoomHandler> zoom_;
    std::shared_ptr<GRProgressView> progress_;
    std::shared_ptr<ui::View> reload_;
};

}  // namespace zorvan
