#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/GRPageControl.h"
#include "sections/card/PicturesShowData.h"
#include "ui/table_view.h"
#include "ui/table_view_data_source.h"
#include "ui/table_view_delegate.h"
#include "ui/view.h"

namespace zorvan {

class PicturesShowIcon;

// Receives a tap on a picture: its big address and the big addresses of all pictures in order
// (a picture without one keeps its place as the empty text).
class ShowBigPictureDelegate {
  public:
    virtual ~ShowBigPictureDelegate() = default;
    virtual void showBigPictureWithTapImgUrl_allImageUrlArr(const std::string& /*tapped*/,
                                                            const std::vector<std::string>&) {}
};

// The card's picture pager, 640 by 426 units: page 0 holds one big and two small pictures,
// every further page six small ones in two rows of three, with page dots over the bottom edge.
// Pages run left to right in a table turned a quarter. It shows what the local picture cache
// holds and redraws whenever any picture download finishes.
class PicturesShowView : public ui::View,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
  public:
    static constexpr int kFirstTileTag = 2000;

    ~PicturesShowView() override;
    void initWithFrame_data(const gfx::Rect& frame, std::shared_ptr<PicturesShowData> data);
    void setDelegate(std::weak_ptr<ShowBigPictureDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    const std::shared_ptr<PicturesShowData>& data() const { return data_; }
    void refreshData(std::shared_ptr<PicturesShowData> data);
    void tapToShowBigPic(PicturesShowIcon& tile);

    // 1 below four pictures, else one more for every six after the first three.
    static int numberOfPages(int pictures);

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<GRPageControl>& pageControl() const { return pageControl_; }

    int tableView_numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    std::optional<float> tableView_heightForRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;

  private:
    void initTableView();
    void initPageControl();
    int pictureCount() const;
    // The page at the table's present offset.
    int currentPage() const;
    std::shared_ptr<PicturesShowIcon> makeTile(const gfx::Rect& designFrame, int tag);

    std::weak_ptr<ShowBigPictureDelegate> delegate_;
    std::shared_ptr<PicturesShowData> data_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<GRPageControl> pageControl_;
};

}  // namespace zorvan
