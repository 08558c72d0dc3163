#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/GRImageZoomHandler.h"
#include "kit/GRTableViewHandlerModel.h"
#include "ui/gesture_recognizer.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view.h"

namespace zorvan {

class GRPageControl;
class GRPageNumControl;
class GRTableViewHandler;

// The owner of an image browser, told to remove it.
class GRTableViewHandlerDelegate {
  public:
    virtual ~GRTableViewHandlerDelegate() = default;
    virtual void imagePreviewStop(GRTableViewHandler&) {}
};

// The full-screen image browser laid over a screen: a table turned on its side so that each
// row is one upright page (the picture area and a 40-unit gap), paging left and right, with
// dots or an "n/m" label. One tap on any page closes every browser alive (each observes the
// stop notification). An empty address list gives an empty browser that one tap closes.
// Opening a browser chooses the image loader's folder for every later load. Main thread only.
class GRTableViewHandler : public ui::View,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public qiv_scan_scroll_delegate {
  public:
    static constexpr const char* kCellIdentifier = "imageZoomCell";

    static std::shared_ptr<GRTableViewHandler> create(
        const gfx::Rect& frame, std::weak_ptr<GRTableViewHandlerDelegate> delegate,
        std::shared_ptr<GRTableViewHandlerModel> data);
    ~GRTableViewHandler() override;

    // Shows the model's first picture (clamped to the last) and sets the indicator.
    void setImageArr(std::vector<std::string> urls);
    const std::vector<std::string>& imageArr() const { return urls_; }
    const std::shared_ptr<GRTableViewHandlerModel>& data() const { return data_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }
    const std::shared_ptr<GRPageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<GRPageNumControl>& pageNumControl() const { return pageNumControl_; }
    // The width of one page with its gap.
    float pageLength() const;

    void tapToStopPreview();
    void scroll_to_left() override;
    void scroll_to_right() override;

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    void scrollViewDidEndDragging_willDecelerate(ui::ScrollView& scroll, bool) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;

  protected:
    // What create does to a new browser; subclasses made with fnd::make call it once.
    void setUp(const gfx::Rect& frame, std::weak_ptr<GRTableViewHandlerDelegate> delegate,
               std::shared_ptr<GRTableViewHandlerModel> data);

  private:
    void ensureIndicator();
    void showPage(int page);
    void trackPage(ui::ScrollView& scroll);
    // The page the indicator shows; -1 without one.
    int currentPage() const;
    void turnTo(int page);

    std::weak_ptr<GRTableViewHandlerDelegate> delegate_;
    std::shared_ptr<GRTableViewHandlerModel> data_;
    std::vector<std::string> urls_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<GRPageControl> pageControl_;
    std::shared_ptr<GRPageNumControl> pageNumControl_;
    std::shared_ptr<ui::GestureRecognizerDelegate> emptyTapGate_;
};

}  // namespace zorvan
