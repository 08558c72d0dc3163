#pragma once

#include <memory>
#include <vector>

#include "gfx/image.h"
#include "media/image_picker_controller.h"
#include "ui/alert_view.h"
#include "ui/scroll_view.h"
#include "ui/view_controller.h"

namespace zorvan {

class GRImageSelectorViewController;
class GRImageSelectorView;
class GRImageSeletorThumbIcon;

class GRImageSelectorDelegate {
  public:
    virtual ~GRImageSelectorDelegate() = default;
    // The chosen pictures, upright; the list belongs to the picker, so copy what you keep.
    virtual void imageSelectorController_didFinsihWithImageArray(
        GRImageSelectorViewController&, const std::vector<gfx::ImagePtr>&) {}
    virtual void imageSelectorDidCancel(GRImageSelectorViewController&) {}
};

// The album picker. Style 0 hands over one picture at once; style 1 collects up to seven in a
// thumbnail bar below the library and hands them over from the bar's finish button. Callers
// create it, set the delegate, present it and then call showImageSelectorView; they dismiss it
// themselves from either delegate call.
class GRImageSelectorViewController : public ui::ViewController,
                                      public media::ImagePickerControllerDelegate,
                                      public ui::ScrollViewDelegate,
                                      public ui::AlertViewDelegate {
  public:
    static constexpr int kMaxPictures = 7;
    static constexpr int kTooManyTag = 111;
    static constexpr int kNoneChosenTag = 112;
    static constexpr int kThumbnailSide = 100;  // pixels

    void initWithSelectorStyle(int style);
    void init() { initWithSelectorStyle(0); }

    int selectorStyle() const { return selectorStyle_; }
    const std::vector<gfx::ImagePtr>& imageSelectedArray() const { return imageSelectedArray_; }
    const std::weak_ptr<GRImageSelectorDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<GRImageSelectorDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<media::ImagePickerController>& picker() const { return picker_; }
    // The bar of style 1 (the controller's view), else nullptr.
    std::shared_ptr<GRImageSelectorView> selectorView() const;

    void showImageSelectorView();
    void finishSelect();
    void deleteThumbnail(GRImageSeletorThumbIcon& icon);
    // The picture scaled to cover the size and centred, the overflow cut evenly; scale 1.
    static gfx::ImagePtr aspectFillWithImage_fillSize(const gfx::ImagePtr& image, gfx::Size size);

    void loadView() override;

    void imagePickerController_didFinishPickingMediaWithInfo(
        media::ImagePickerController&, const media::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(media::ImagePickerController&) override;

  private:
    void updateThumbnailBar();
    void notice(const std::string& message, int tag);

    int selectorStyle_ = 0;
    std::vector<gfx::ImagePtr> imageSelectedArray_;
    std::weak_ptr<GRImageSelectorDelegate> delegate_;
    std::shared_ptr<media::ImagePickerController> picker_;
};

}  // namespace zorvan
