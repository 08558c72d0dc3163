#pragma once

#include <memory>
#include <vector>

#include "kit/GRTableViewCellHandler.h"
#include "kit/GRTableViewHandler.h"

namespace zorvan {

class current_img_idx_change_delegate {
  public:
    virtual ~current_img_idx_change_delegate() = default;
    virtual void img_change_idx(int index) = 0;
};

// A page of the picture preview: it shows the picture it was given; nothing is loaded.
class scan_pick_img_cell : public GRTableViewCellHandler {
  public:
    void showPicture(const gfx::ImagePtr& picture);
};

// The preview's paging table of chosen pictures. It follows the page on show while the user
// drags and tells its delegate as soon as the offset passes a whole page.
class scan_pick_img_tbl : public GRTableViewHandler {
  public:
    static std::shared_ptr<scan_pick_img_tbl> create(
        const gfx::Rect& frame, std::weak_ptr<GRTableViewHandlerDelegate> delegate,
        std::shared_ptr<GRTableViewHandlerModel> data);

    std::weak_ptr<current_img_idx_change_delegate> idx_delegate;

    void setPictures(std::vector<gfx::ImagePtr> pictures);
    int get_current_idx() const { return current_; }

    void scroll_to_left() override;
    void scroll_to_right() override;
    void scrollViewDidScroll(ui::ScrollView& scroll) override;
    std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& path) override;

  private:
    void turnTo(int index);
    std::vector<gfx::ImagePtr> pictures_;
    int current_ = 0;
};

}  // namespace zorvan
