#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "fnd/timer.h"
#include "kit/GRPageControl.h"
#include "sections/lists/GRAdvertiseData.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view.h"

namespace zorvan {

// A carousel of advertisement pictures, one page at a time, turning every five seconds, with
// dots below. Pages run left to right in a table turned by a quarter. The timer holds the
// carousel weakly, so one released without close_timer simply stops turning.
class GRAdvertiseView : public ui::View,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate {
  public:
    static constexpr double kTurnInterval = 5.0;
    static constexpr int kIconTag = 10001;

    using ui::View::View;
    ~GRAdvertiseView() override;

    void initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<GRAdvertiseData> data);
    void close_timer();
    void setData(std::shared_ptr<GRAdvertiseData> data);
    const std::shared_ptr<GRAdvertiseData>& data() const { return data_; }
    // Reloads on the main thread and waits for it (picture announcements arrive elsewhere).
    void reload_data();
    void scroll_animate();

    int scroll_idx() const { return scroll_idx_; }
    bool isTurning() const { return timer_ && timer_->isValid(); }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<GRPageControl>& pageControl() const { return pageControl_; }
    // Pictures decoded as their page was built, over the process.
    static int picturesDecodedForAPage();
    // Whether pictures of pages not showing wait to be decoded.
    bool isDecodingAhead() const { return !queued_.empty(); }

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    void tableView_didSelectRowAtIndexPath(ui::TableView& table,
                                           const ui::IndexPath& path) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;

  protected:
    void initTableView();
    void initPageControl();
    int adCount() const;
    // The page at the table's present offset.
    int currentRow() const;
    // The decoded picture of an advertisement's file.
    gfx::ImagePtr picture(const std::string& file);
    // For the pages not showing: decodes the pictures on disk and, when told, asks for those
    // that are not, so that a page shown for the first time slides in with its picture and
    // decodes nothing as it slides.
    void prepare_ahead(bool ask_for_missing);
    static void request_picture(const GRAdRequestObject& ad);

  private:
    int scroll_idx_ = 0;
    std::shared_ptr<fnd::Timer> timer_;
    std::shared_ptr<GRAdvertiseData> data_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<GRPageControl> pageControl_;
    struct Picture {
        std::optional<double> written;
        std::uint64_t size = 0;
        gfx::ImagePtr image;  // null when the file is damaged
        bool decoded = false;
        // Whether this is the file as it is now.
        bool isCurrent(const std::string& file) const;
        // Decodes the file unless it is current; whether it did.
        bool refresh(const std::string& file);
    };
    std::map<std::string, Picture> pictures_;  // by file
    std::set<std::string> queued_;             // files waiting to be decoded ahead
};

}  // namespace zorvan
